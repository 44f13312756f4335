#include "ui/win32/pre_translate.h"

#include <cstdint>

#include "ui/core/events.h"
#include "ui/win32/focus.h"
#include "ui/win32/form_window.h"

namespace ui::win32 {
namespace {

bool held(int key) noexcept { return GetKeyState(key) < 0; }

// Tab and Esc, with exactly the modifiers they count with; Enter and F1 are nothing of the
// window's own.
bool translate_key(FormWindow& window, const MSG& msg) noexcept {
  const auto key = static_cast<int>(msg.wParam);
  if (key != VK_TAB && key != VK_ESCAPE) return false;
  const bool ctrl = held(VK_CONTROL), shift = held(VK_SHIFT), alt = held(VK_MENU);

  // A control that wants the key for itself (a multi-line box wants Tab) keeps it.
  const auto wants =
      SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
  if ((wants & DLGC_WANTALLKEYS) != 0 || (key == VK_TAB && (wants & DLGC_WANTTAB) != 0)) {
    return false;
  }
  if (key == VK_TAB && !ctrl && !alt) {
    move_focus(window, !shift);
    return true;
  }
  if (key == VK_ESCAPE && !ctrl && !shift && !alt && window.record().properties.esc_closes) {
    SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

// The left button on a control: its left-button-pressed event, x and y unsigned as the message
// carries them.
bool translate_left_button(const FormWindow& window, const MSG& msg) noexcept {
  if (!IsChild(window.hwnd(), msg.hwnd)) return false;
  const Control* pressed = window.control_of(msg.hwnd);
  if (pressed == nullptr) return false;
  const auto x = static_cast<std::int32_t>(LOWORD(msg.lParam));
  const auto y = static_cast<std::int32_t>(HIWORD(msg.lParam));
  const std::int32_t keys = core::key_state_mask(held(VK_CONTROL), held(VK_SHIFT), held(VK_MENU));
  // A handler may close the window, and its objects with it: keep what is needed afterwards.
  const HWND hwnd = window.hwnd();
  return !core::raise_left_button_down(pressed->record().events, x, y, keys,
                                       [hwnd] { return IsWindow(hwnd) != FALSE; });
}

}  // namespace

bool pre_translate(const MSG& msg) noexcept {
  if (msg.hwnd == nullptr) return false;
  FormWindow* window = FormWindow::find(GetAncestor(msg.hwnd, GA_ROOT));
  if (window == nullptr) return false;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return translate_key(*window, msg);
    case WM_LBUTTONDOWN: return translate_left_button(*window, msg);
    default: return false;
  }
}

}  // namespace ui::win32
