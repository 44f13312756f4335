#pragma once
// Tab navigation over the controls of a window, kept apart from any window system.
//
//   next_tab_stop(6, 2, true, order_of)         // the stop after index 2, wrapping round
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ui::core {

inline constexpr std::size_t no_stop = static_cast<std::size_t>(-1);

// Tab navigation over controls 0..count-1 in creation order. `order_of(i)` gives the tab-order
// value of control i when it is a tab stop that is visible and enabled, std::nullopt otherwise.
// Stops are ordered by value, equal values in creation order. From `current` (no_stop, or a
// control that is no stop: the focus is on none of them) Tab goes to the first stop and
// Shift+Tab to the last; past either end it wraps round. Returns no_stop when there is no stop.
template <class OrderOf>
constexpr std::size_t next_tab_stop(std::size_t count, std::size_t current, bool forward,
                                    OrderOf order_of) {
  // Key (value, index); a strict "before" on keys.
  auto before = [](std::int32_t va, std::size_t a, std::int32_t vb, std::size_t b) {
    return va < vb || (va == vb && a < b);
  };
  std::optional<std::int32_t> current_value;
  if (current < count) current_value = order_of(current);

  std::size_t best = no_stop, wrap = no_stop;
  std::int32_t best_value = 0, wrap_value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::int32_t> value = order_of(i);
    if (!value) continue;
    // The wrap-round candidate: the first stop going forward, the last going back.
    if (wrap == no_stop ||
        (forward ? before(*value, i, wrap_value, wrap) : before(wrap_value, wrap, *value, i))) {
      wrap = i;
      wrap_value = *value;
    }
    if (!current_value) continue;
    const bool beyond = forward ? before(*current_value, current, *value, i)
                                : before(*value, i, *current_value, current);
    if (!beyond) continue;
    if (best == no_stop ||
        (forward ? before(*value, i, best_value, best) : before(best_value, best, *value, i))) {
      best = i;
      best_value = *value;
    }
  }
  return best != no_stop ? best : wrap;
}

}  // namespace ui::core
