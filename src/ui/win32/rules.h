#pragma once
// The Win32 layer's own rules that need no window system: placement, the edit box's text bands,
// the key-state mask, Tab navigation, the exit list and the fatal-error text. No <windows.h>
// here, so that the same tables test them natively and under Wine.
//
//   centred_origin(1920, 1080, 227, 255)        // {846, 412}
//   edit_text_bands(18, 13)                     // {2, 3}: 2 pixels above the line, 3 below
//   edit_height(24, 14, 2)                      // 24: high enough already
//   key_state_mask(true, false, true)           // 5: Ctrl + Alt
//   next_tab_stop(6, 2, true, order_of)         // the stop after index 2, wrapping round
//   fatal_report_text(buffer, 0, "x")           // "运行时出错!\r\n\r\n错误信息：x\r\n"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ui::win32 {

struct Point {
  std::int32_t x, y;
  friend constexpr bool operator==(Point, Point) = default;
};

// The outer top-left corner that centres a window of the given outer size on a screen; the
// division truncates toward zero, so a window larger than the screen starts left of / above it.
constexpr Point centred_origin(std::int32_t screen_width, std::int32_t screen_height,
                               std::int32_t width, std::int32_t height) noexcept {
  return {(screen_width - width) / 2, (screen_height - height) / 2};
}

// A single-line edit box keeps its line midway between the top and bottom of the space inside
// its border: the bands above and below are taken out of the client area. `inner_height` is the
// height inside the border, `line_height` the height of "W" in the box's font. The odd pixel
// goes to the lower band. A box too low for its line gets no bands.
struct Bands {
  std::int32_t top, bottom;
  friend constexpr bool operator==(Bands, Bands) = default;
};
constexpr Bands edit_text_bands(std::int32_t inner_height, std::int32_t line_height) noexcept {
  if (line_height <= 0 || inner_height <= line_height) return {0, 0};
  const std::int32_t spare = inner_height - line_height;
  return {spare / 2, spare - spare / 2};
}

// A single-line box lower than its font's "吴" plus the two 3-D edges is made exactly that high.
constexpr std::int32_t edit_height(std::int32_t height, std::int32_t glyph_height,
                                   std::int32_t edge_height) noexcept {
  const std::int32_t minimum = glyph_height + 2 * edge_height;
  return height < minimum ? minimum : height;
}

// The third argument of mouse events: 1 Ctrl, 2 Shift, 4 Alt, added together.
constexpr std::int32_t key_state_mask(bool ctrl, bool shift, bool alt) noexcept {
  return (ctrl ? 1 : 0) + (shift ? 2 : 0) + (alt ? 4 : 0);
}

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
    if (wrap == no_stop || (forward ? before(*value, i, wrap_value, wrap)
                                    : before(wrap_value, wrap, *value, i))) {
      wrap = i;
      wrap_value = *value;
    }
    if (!current_value) continue;
    const bool beyond = forward ? before(*current_value, current, *value, i)
                                : before(*value, i, *current_value, current);
    if (!beyond) continue;
    if (best == no_stop || (forward ? before(*value, i, best_value, best)
                                    : before(best_value, best, *value, i))) {
      best = i;
      best_value = *value;
    }
  }
  return best != no_stop ? best : wrap;
}

// The exit list: routines that run once each, in order of registration, when the program ends
// normally. A routine stands in it at most once. Fixed room, so that registering never
// allocates; a registration beyond the room is refused (returns false).
class ExitList {
 public:
  using Routine = void (*)();
  static constexpr std::size_t capacity = 64;

  constexpr bool add(Routine routine) noexcept {
    if (routine == nullptr) return false;
    for (std::size_t i = 0; i < size_; ++i)
      if (routines_[i] == routine) return true;
    if (size_ == capacity) return false;
    routines_[size_++] = routine;
    return true;
  }
  constexpr void clear() noexcept { size_ = 0; }
  constexpr std::size_t size() const noexcept { return size_; }

  // Runs each routine once, oldest first. The list is emptied first, so a routine that ends the
  // program again, or registers more, cannot make any routine run twice.
  void run() {
    Routine routines[capacity];
    const std::size_t n = size_;
    for (std::size_t i = 0; i < n; ++i) routines[i] = routines_[i];
    size_ = 0;
    for (std::size_t i = 0; i < n; ++i) routines[i]();
  }

 private:
  Routine routines_[capacity]{};
  std::size_t size_ = 0;
};

namespace detail {
constexpr std::size_t append(std::span<char> out, std::size_t at, const char* text) noexcept {
  if (text == nullptr) return at;
  for (; *text != '\0' && at + 1 < out.size(); ++text) out[at++] = *text;
  return at;
}
constexpr std::size_t append_decimal(std::span<char> out, std::size_t at,
                                     std::int64_t value) noexcept {
  char digits[24]{};
  std::size_t n = 0;
  const bool negative = value < 0;
  // Work on the magnitude as unsigned, so that the most negative value is no special case.
  std::uint64_t magnitude =
      negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[n++] = '-';
  while (n != 0 && at + 1 < out.size()) out[at++] = digits[--n];
  return at;
}
}  // namespace detail

// The text of the fatal-error report, as a Text in `out` (always terminated; cut short when the
// buffer is too small). A code line only for a nonzero code, a message line only for a message.
// Returns the length written.
constexpr std::size_t fatal_report_text(std::span<char> out, std::int32_t code,
                                        const char* message) noexcept {
  if (out.empty()) return 0;
  std::size_t at = detail::append(out, 0, "运行时出错!\r\n\r\n");
  if (code != 0) {
    at = detail::append(out, at, "错误代码：");
    at = detail::append_decimal(out, at, code);
    at = detail::append(out, at, "\r\n\r\n");
  }
  if (message != nullptr && *message != '\0') {
    at = detail::append(out, at, "错误信息：");
    at = detail::append(out, at, message);
    at = detail::append(out, at, "\r\n");
  }
  out[at] = '\0';
  return at;
}

// The message of an allocation that failed: "分配 1000 字节内存失败!" for 1000 bytes. The count
// is written in full, never as a negative number, however large it is.
constexpr std::size_t out_of_memory_message(std::span<char> out, std::size_t bytes) noexcept {
  if (out.empty()) return 0;
  std::size_t at = detail::append(out, 0, "分配 ");
  // Through the unsigned 64-bit value: a count above 2^63 cannot arise on any target here.
  at = detail::append_decimal(out, at, static_cast<std::int64_t>(bytes & 0x7FFFFFFFFFFFFFFFu));
  at = detail::append(out, at, " 字节内存失败!");
  out[at] = '\0';
  return at;
}

}  // namespace ui::win32
