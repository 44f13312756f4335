#include "ui/win32/focus.h"

#include <cstddef>
#include <optional>

#include "ui/core/tab_order.h"
#include "ui/win32/form_window.h"

namespace ui::win32 {
namespace {

// While the window is being built, the controls after the one being made have no object yet
// and the one being made may have no window yet; the walks below pass them by.
bool built(const Control* c) noexcept { return c != nullptr && c->hwnd() != nullptr; }

// The tab-order value of the control at place i of creation order, when it can take the focus
// by Tab.
struct TabOrderOf {
  const FormWindow& window;
  std::optional<std::int32_t> operator()(std::size_t i) const noexcept {
    const Control* c = window.controls()[i].get();
    if (!built(c) || !c->record().tab_stop || !IsWindowVisible(c->hwnd()) ||
        !IsWindowEnabled(c->hwnd())) {
      return std::nullopt;
    }
    return c->record().tab_order;
  }
};

// The place in creation order of the control that has the focus (or holds it), or no_stop.
std::size_t focused_control(const FormWindow& window) noexcept {
  const HWND focus = GetFocus();
  if (focus == nullptr) return core::no_stop;
  const auto controls = window.controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control* c = controls[i].get();
    if (built(c) && (c->hwnd() == focus || IsChild(c->hwnd(), focus))) return i;
  }
  return core::no_stop;
}

}  // namespace

Control* first_tab_stop(const FormWindow& window) noexcept {
  const std::size_t first =
      core::next_tab_stop(window.controls().size(), core::no_stop, true, TabOrderOf{window});
  return first != core::no_stop ? window.controls()[first].get() : nullptr;
}

void move_focus(const FormWindow& window, bool forward) noexcept {
  const std::size_t next = core::next_tab_stop(window.controls().size(), focused_control(window),
                                               forward, TabOrderOf{window});
  if (next != core::no_stop) window.controls()[next]->focus_by_keyboard();
}

}  // namespace ui::win32
