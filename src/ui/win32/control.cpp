#include "ui/win32/control.h"

#include "ui/win32/accessible.h"
#include "ui/win32/button.h"
#include "ui/win32/edit_box.h"
#include "ui/win32/encoding.h"
#include "ui/win32/form_window.h"
#include "ui/win32/handles.h"
#include "ui/win32/trans_label.h"
#include "ui/win32/window.h"

namespace ui::win32 {

HFONT gui_font() noexcept { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

std::int32_t glyph_height(HWND window, HFONT font, const wchar_t* glyph) noexcept {
  WindowDc dc{window, GetDC(window)};
  if (dc.get() == nullptr) return 0;
  Selected selected{dc.get(), font};
  SIZE size{};
  if (!GetTextExtentPoint32W(dc.get(), glyph, 1, &size)) return 0;
  return size.cy;
}

bool Control::create_window(HWND parent, int id, const wchar_t* window_class, DWORD style,
                            DWORD ex_style, std::int32_t height, void* parameter) noexcept {
  const ControlRecord& r = record_;
  if (r.tab_stop) style |= WS_TABSTOP;
  if (r.disabled) style |= WS_DISABLED;
  const Utf16 text = widen(r.text);
  const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
  hwnd_ = CreateWindowExW(ex_style, window_class, text.get(), style, r.left, r.top, r.width, height,
                          parent, menu, instance(), parameter);
  if (hwnd_ == nullptr) return false;
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
  return true;
}

std::optional<LRESULT> Control::answer_get_object(WPARAM wparam, LPARAM lparam) const noexcept {
  // The window's record names the label that names an edit box.
  const FormWindow* window = FormWindow::find(GetParent(hwnd_));
  if (window == nullptr) return std::nullopt;
  return win32::answer_get_object(hwnd_, window->record(), record_, wparam, lparam);
}

std::unique_ptr<Control> make_control(const ControlRecord& record) noexcept {
  switch (record.kind) {
    case Kind::edit_box: return std::make_unique<EditBox>(record);
    case Kind::button: return std::make_unique<Button>(record);
    case Kind::trans_label: return std::make_unique<TransLabel>(record);
    case Kind::window: return nullptr;  // a window is no control
  }
  return nullptr;
}

}  // namespace ui::win32
