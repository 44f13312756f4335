#include "ui/win32/button.h"

#include "ui/win32/accessible.h"
#include "ui/win32/styles.h"

namespace ui::win32 {

bool Button::create(HWND parent, int id) noexcept {
  if (!create_window(parent, id, L"BUTTON", button_style(record_.button), 0, record_.height,
                     nullptr)) {
    return false;
  }
  subclass(hwnd_);
  return true;
}

LRESULT Button::handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_GETOBJECT:
      if (const auto answer = answer_get_object(wparam, lparam)) return *answer;
      break;
    case default_action_message:
      // The notification a click sends: the clicked event is raised as for a click.
      if (is_default_action_request(hwnd_, record_, wparam)) {
        SendMessageW(GetParent(hwnd_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd_));
      }
      return 0;
    default: break;
  }
  return call_original(hwnd_, message, wparam, lparam);
}

}  // namespace ui::win32
