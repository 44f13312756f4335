#include "ui/win32/edit_box.h"

#include "ui/win32/accessible.h"
#include "ui/win32/styles.h"

namespace ui::win32 {

bool EditBox::create(HWND parent, int id) noexcept {
  const EditBoxProperties& p = record_.edit;
  font_ = gui_font();
  back_brush_.reset(CreateSolidBrush(static_cast<COLORREF>(p.back_colour)));
  std::int32_t height = record_.height;
  if (!p.multi_line) {
    height =
        core::edit_height(height, glyph_height(parent, font_, L"吴"), GetSystemMetrics(SM_CYEDGE));
  }
  if (!create_window(parent, id, L"EDIT", edit_style(p), edit_ex_style(p), height, nullptr)) {
    return false;
  }
  SendMessageW(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(p.max_length), 0);
  if (p.input_mode == InputMode::password) {
    SendMessageW(hwnd_, EM_SETPASSWORDCHAR,
                 static_cast<WPARAM>(static_cast<unsigned char>(p.password_char)), 0);
  }
  SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(p.selection_start),
               static_cast<LPARAM>(p.selection_start + p.selection_length));
  // Taken over for its accessible object, and a single-line box for its bands: the frame is then
  // worked out again so that they come into force.
  subclass(hwnd_);
  if (!p.multi_line) {
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return true;
}

HBRUSH EditBox::colours(HDC dc) noexcept {
  if (!back_brush_) return nullptr;
  SetTextColor(dc, static_cast<COLORREF>(record_.edit.text_colour));
  SetBkColor(dc, static_cast<COLORREF>(record_.edit.back_colour));
  return back_brush_.get();
}

// As in dialogs, a box reached by the keyboard has its whole content selected.
void EditBox::focus_by_keyboard() noexcept {
  SetFocus(hwnd_);
  SendMessageW(hwnd_, EM_SETSEL, 0, -1);
}

LRESULT EditBox::handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_NCCALCSIZE: return on_nc_calc_size(wparam, lparam);
    case WM_NCPAINT: return on_nc_paint(wparam, lparam);
    case WM_SETFONT: return on_set_font(wparam, lparam);
    case WM_GETOBJECT:
      if (const auto answer = answer_get_object(wparam, lparam)) return *answer;
      return call_original(hwnd_, message, wparam, lparam);
    default: return call_original(hwnd_, message, wparam, lparam);
  }
}

LRESULT EditBox::on_nc_calc_size(WPARAM wparam, LPARAM lparam) noexcept {
  const LRESULT result = call_original(hwnd_, WM_NCCALCSIZE, wparam, lparam);
  if (record_.edit.multi_line) return result;  // lines from the top, no bands
  // Either way the first rectangle is the client area being worked out.
  RECT& client = *reinterpret_cast<RECT*>(lparam);
  const std::int32_t line = glyph_height(hwnd_, font_, L"W");
  bands_ = core::edit_text_bands(client.bottom - client.top, line);
  client.top += bands_.top;
  client.bottom -= bands_.bottom;
  return result;
}

LRESULT EditBox::on_nc_paint(WPARAM wparam, LPARAM lparam) noexcept {
  const LRESULT result = call_original(hwnd_, WM_NCPAINT, wparam, lparam);
  if (bands_.top == 0 && bands_.bottom == 0) return result;
  RECT outer{}, client{};
  GetWindowRect(hwnd_, &outer);
  GetClientRect(hwnd_, &client);
  MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -outer.left, -outer.top);  // now in window coordinates
  WindowDc dc{hwnd_, GetWindowDC(hwnd_)};
  if (dc.get() == nullptr) return result;
  const RECT above{client.left, client.top - bands_.top, client.right, client.top};
  const RECT below{client.left, client.bottom, client.right, client.bottom + bands_.bottom};
  FillRect(dc.get(), &above, back_brush_.get());
  FillRect(dc.get(), &below, back_brush_.get());
  return result;
}

LRESULT EditBox::on_set_font(WPARAM wparam, LPARAM lparam) noexcept {
  const LRESULT result = call_original(hwnd_, WM_SETFONT, wparam, lparam);
  font_ = reinterpret_cast<HFONT>(wparam);
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return result;
}

}  // namespace ui::win32
