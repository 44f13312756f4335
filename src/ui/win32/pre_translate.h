#pragma once
// The message pre-translation of the loaded windows: what a window does with a message aimed at
// it or at one of its controls before the message is dispatched. The message loop
// (program.cpp) asks it first; true means the message is used up and is not dispatched.
//
//   Tab, Shift+Tab        the focus along the tab order (focus.h)
//   Esc                   WM_CLOSE to the window, when its record says Esc closes it
//   the left button       the pressed control's left-button-pressed event (ui/core/events.h); the
//                         press goes on to the control unless a handler stopped it or took the
//                         window away
//
//   MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
//   ui::win32::pre_translate(tab);      // true: the focus moved
#include <windows.h>

namespace ui::win32 {

[[nodiscard]] bool pre_translate(const MSG& msg) noexcept;

}  // namespace ui::win32
