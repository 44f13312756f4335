#pragma once
// The keyboard focus among a window's controls, by the tab order of ui/core/tab_order.h: the
// tab stops that are visible and enabled, by tab-order value, equal values in creation order.
//
//   first_tab_stop(window)          // 编辑框1 in the calculator
//   move_focus(window, true)        // Tab: to the next stop, after the last back to the first
#include "ui/win32/control.h"

namespace ui::win32 {

class FormWindow;

// The first stop of the tab order, or null when there is none.
[[nodiscard]] Control* first_tab_stop(const FormWindow& window) noexcept;

// Tab (forward) or Shift+Tab: the focus to the next or previous stop after the control that has
// it; from none of them to the first or the last.
void move_focus(const FormWindow& window, bool forward) noexcept;

}  // namespace ui::win32
