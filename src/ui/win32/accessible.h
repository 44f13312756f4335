#pragma once
// The controls' own accessible objects: what a screen reader is told of each control through
// MSAA (WM_GETOBJECT for OBJID_CLIENT, which UI Automation falls back on for Win32 controls).
// Each object wraps the system's standard one (CreateStdAccessibleObject) and supplies the name,
// role and default action of ui/core/accessibility.h; everything else (value, state, location,
// focus, selection, navigation, hit testing, IDispatch) is the standard object's. oleacc.dll (and
// oleaut32.dll for the strings) are loaded from the system folder on the first request, never at
// start-up, and stay loaded: an object handed out lives as long as its client holds it.
//
// A control's window procedure hands two messages here:
//
//   case WM_GETOBJECT:
//     if (auto answer = answer_get_object(hwnd, window, record, wparam, lparam)) return *answer;
//     return DefWindowProcW(hwnd, message, wparam, lparam);   // another object id
//   case default_action_message:
//     if (is_default_action_request(hwnd, record, wparam)) ... raise the event ...
//     return 0;
//
// accDoDefaultAction comes from the client, through COM, while the user-interface thread is
// inside some other message; it only posts default_action_message to the control, and the
// action runs when the message loop gets to it, as a click would.
#include <windows.h>

#include <cstddef>
#include <optional>

#include "ui/core/accessibility.h"
#include "ui/form_types.h"

namespace ui::win32 {

// Posted to a control by its accessible object: carry out the default action. wParam is the
// address of the control's record, so that a handle reused for another control does nothing.
inline constexpr UINT default_action_message = WM_APP + 1;

// The answer to WM_GETOBJECT on the control `hwnd` built from `record` of `window`: for
// OBJID_CLIENT the control's own accessible object (LresultFromObject); std::nullopt for any
// other object id, or when the system's accessibility library, the standard object or the
// answer cannot be had: the message then gets the default handling.
std::optional<LRESULT> answer_get_object(HWND hwnd, const WindowRecord& window,
                                         const ControlRecord& record, WPARAM wparam,
                                         LPARAM lparam) noexcept;

// Whether a default_action_message with this wParam is meant for the control and the control
// takes it now (it is enabled, as for a click).
bool is_default_action_request(HWND hwnd, const ControlRecord& record, WPARAM wparam) noexcept;

// The MSAA role of a role: ROLE_SYSTEM_TEXT (42), ROLE_SYSTEM_PUSHBUTTON (43),
// ROLE_SYSTEM_STATICTEXT (41), ROLE_SYSTEM_LINK (30); a window's client area ROLE_SYSTEM_CLIENT.
long msaa_role(core::AccessibleRole role) noexcept;

// How many of the controls' accessible objects are alive (tests count them for leaks).
std::size_t live_accessible_objects() noexcept;

}  // namespace ui::win32
