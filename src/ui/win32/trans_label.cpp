#include "ui/win32/trans_label.h"

#include <iterator>

#include "ui/core/accessibility.h"
#include "ui/core/events.h"
#include "ui/win32/accessible.h"
#include "ui/win32/encoding.h"
#include "ui/win32/handles.h"
#include "ui/win32/styles.h"

namespace ui::win32 {
namespace {

constexpr const wchar_t* label_class = L"QuenvarTransLabel";

}  // namespace

bool TransLabel::create(HWND parent, int id) noexcept {
  if (!register_window_class(label_class, &OwnClass<TransLabel>::procedure)) return false;
  font_ = gui_font();
  // The label's procedure finds this object from the creation parameter.
  return create_window(parent, id, label_class, WS_CHILD | WS_CLIPSIBLINGS, WS_EX_TRANSPARENT,
                       record_.height, this);
}

LRESULT TransLabel::handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_PAINT: on_paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the window's background shows through
    case WM_SETTEXT: return on_set_text(wparam, lparam);
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam) != 0) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_GETOBJECT:
      if (const auto answer = answer_get_object(wparam, lparam)) return *answer;
      return DefWindowProcW(hwnd_, message, wparam, lparam);
    case default_action_message:
      if (is_default_action_request(hwnd_, record_, wparam)) on_default_action();
      return 0;
    default: return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

// One press with no keys held, as the link's accessible object asks; a handler may close the
// window, and the label with it.
void TransLabel::on_default_action() noexcept {
  const HWND window = GetParent(hwnd_);
  (void)core::raise_left_button_down(record_.events, core::default_press_x, core::default_press_y,
                                     0, [window] { return IsWindow(window) != FALSE; });
}

void TransLabel::on_paint() noexcept {
  Paint paint{hwnd_};
  const int length = GetWindowTextLengthW(hwnd_);
  if (length <= 0 || paint.dc() == nullptr) return;
  // Captions are short: the heap only for a long one.
  wchar_t room[128];
  Utf16 long_caption;
  wchar_t* caption = room;
  if (static_cast<std::size_t>(length) >= std::size(room)) {
    long_caption = Utf16::with_length(static_cast<std::size_t>(length));
    caption = long_caption.data();
  }
  const int got = GetWindowTextW(hwnd_, caption, length + 1);
  if (got <= 0) return;

  const TransLabelProperties& p = record_.label;
  Selected font{paint.dc(), font_ != nullptr ? font_ : gui_font()};
  SetBkMode(paint.dc(), TRANSPARENT);
  RECT area{};
  GetClientRect(hwnd_, &area);
  const UINT format = label_format(p);
  auto draw = [&](COLORREF colour, int dx, int dy) {
    RECT at = area;
    OffsetRect(&at, dx, dy);
    SetTextColor(paint.dc(), colour);
    DrawTextW(paint.dc(), caption, got, &at, format);
  };
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  const auto text = static_cast<COLORREF>(p.text_colour);
  switch (p.effect) {
    case LabelEffect::raised:
      draw(white, 1, 1);
      draw(text, 0, 0);
      break;
    case LabelEffect::sunken:
      draw(white, 0, 0);
      draw(text, 1, 1);
      break;
    case LabelEffect::shadow:
      draw(black, 2, 2);
      draw(text, 0, 0);
      break;
    case LabelEffect::none: draw(text, 0, 0); break;
  }
}

LRESULT TransLabel::on_set_text(WPARAM wparam, LPARAM lparam) noexcept {
  const LRESULT result = DefWindowProcW(hwnd_, WM_SETTEXT, wparam, lparam);
  // The old caption is gone only when the window's background is painted again under it.
  RECT under{};
  GetWindowRect(hwnd_, &under);
  const HWND parent = GetParent(hwnd_);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&under), 2);
  RedrawWindow(parent, &under, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return result;
}

}  // namespace ui::win32
