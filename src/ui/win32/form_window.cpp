#include "ui/win32/form_window.h"

#include <optional>
#include <utility>

#include "ui/core/controls.h"
#include "ui/core/events.h"
#include "ui/core/placement.h"
#include "ui/core/report.h"
#include "ui/win32/encoding.h"
#include "ui/win32/focus.h"
#include "ui/win32/program.h"
#include "ui/win32/styles.h"

namespace ui::win32 {
namespace {

constexpr const wchar_t* default_window_class = L"WTWindow";

// The windows the layer has loaded, each owned here until its window is destroyed. The program
// loads one; the room is for the test programs' forms. Fixed room, like the exit list's: a
// window beyond it is reported as memory that cannot be had.
class LoadedWindows {
 public:
  static constexpr std::size_t capacity = 16;

  FormWindow* add(std::unique_ptr<FormWindow> window) noexcept {
    for (std::unique_ptr<FormWindow>& slot : windows_) {
      if (slot == nullptr) {
        slot = std::move(window);
        return slot.get();
      }
    }
    out_of_memory(sizeof(FormWindow));
  }
  void remove(const FormWindow* window) noexcept {
    for (std::unique_ptr<FormWindow>& slot : windows_) {
      if (slot.get() == window) slot.reset();
    }
  }
  template <class Match>
  FormWindow* find(Match match) const noexcept {
    for (const std::unique_ptr<FormWindow>& slot : windows_) {
      if (slot != nullptr && match(*slot)) return slot.get();
    }
    return nullptr;
  }

 private:
  std::unique_ptr<FormWindow> windows_[capacity];
};

// Made once and never destroyed: windows that still exist when the process ends go with it.
LoadedWindows& loaded = *new LoadedWindows;

}  // namespace

void FormWindow::load(const WindowRecord& record) noexcept {
  if (find(record.id) != nullptr) return;
  FormWindow* window = loaded.add(std::make_unique<FormWindow>(record));
  if (window->build()) return;
  // A window that got as far as existing goes first; one that the system destroyed while
  // creating it has taken its object with it.
  if (FormWindow* built = find(record.id); built != nullptr && built->hwnd_ != nullptr) {
    DestroyWindow(built->hwnd_);
  }
  fatal_report(0, core::start_window_failed);
}

FormWindow* FormWindow::find(std::int32_t id) noexcept {
  return loaded.find([id](const FormWindow& w) { return w.record_.id == id; });
}

FormWindow* FormWindow::find(HWND hwnd) noexcept {
  return loaded.find([hwnd](const FormWindow& w) { return w.hwnd_ == hwnd; });
}

bool FormWindow::any() noexcept {
  return loaded.find([](const FormWindow&) { return true; }) != nullptr;
}

Control* FormWindow::control(const char* name) const noexcept {
  const std::optional<std::size_t> index = core::control_index(record_, name);
  if (!index || *index >= control_count_) return nullptr;
  return controls_[control_count_ - 1 - *index].get();  // creation order is the reverse
}

Control* FormWindow::control_of(HWND hwnd) const noexcept {
  for (const std::unique_ptr<Control>& c : controls()) {
    if (c != nullptr && c->hwnd() == hwnd) return c.get();
  }
  return nullptr;
}

// ---- Building ------------------------------------------------------------------------------

bool FormWindow::build() noexcept {
  if (!create_window() || !create_controls()) return false;
  stack_and_show_controls();
  // The created event may close the window, and this object with it.
  const HWND hwnd = hwnd_;
  core::raise(record_.events, Event::created);
  if (!IsWindow(hwnd)) return true;  // nothing to show
  if (record_.visible) {
    ShowWindow(hwnd_, show_command(record_.properties.start_position));
    UpdateWindow(hwnd_);
  }
  return true;
}

bool FormWindow::create_window() noexcept {
  const WindowProperties& p = record_.properties;
  const Utf16 class_name = p.class_name != nullptr ? widen(p.class_name) : Utf16{};
  const wchar_t* window_class = p.class_name != nullptr ? class_name.get() : default_window_class;
  if (!register_window_class(window_class, &procedure)) return false;
  if (p.back_colour != default_colour) {
    back_brush_.reset(CreateSolidBrush(static_cast<COLORREF>(p.back_colour)));
  }
  const Utf16 title = widen(p.title);
  Styles styles = window_styles(p, title.size() != 0);
  if (record_.disabled) styles.style |= WS_DISABLED;
  core::Point origin{record_.left, record_.top};
  if (p.start_position == StartPosition::centred) {
    origin = core::centred_origin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                  record_.width, record_.height);
  }
  // No parent and no owner: the window has its own taskbar button.
  if (CreateWindowExW(styles.ex_style, window_class, title.get(), styles.style, origin.x, origin.y,
                      record_.width, record_.height, nullptr, nullptr, instance(),
                      this) == nullptr) {
    return false;
  }
  // Exactly the record's outer size, whatever the system made of it.
  RECT outer{};
  GetWindowRect(hwnd_, &outer);
  if (outer.left != origin.x || outer.top != origin.y ||
      outer.right - outer.left != record_.width || outer.bottom - outer.top != record_.height) {
    SetWindowPos(hwnd_, nullptr, origin.x, origin.y, record_.width, record_.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  set_font_and_icons();
  return true;
}

void FormWindow::set_font_and_icons() noexcept {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(gui_font()), FALSE);
  big_icon_.reset(
      static_cast<HICON>(LoadImageW(instance(), L"DEFAULT_ICON", IMAGE_ICON, 32, 32, 0)));
  small_icon_.reset(
      static_cast<HICON>(LoadImageW(instance(), L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0)));
  if (big_icon_)
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_.get()));
  if (small_icon_) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  }
}

// Created hidden in reverse record order; record 1 comes last and goes on top. A control's
// identifier is its place in creation order, from 1.
bool FormWindow::create_controls() noexcept {
  const std::size_t count = record_.controls.size();
  controls_ = std::make_unique<std::unique_ptr<Control>[]>(count);
  control_count_ = count;
  for (std::size_t i = 0; i < count; ++i) {
    controls_[i] = make_control(record_.controls[count - 1 - i]);
    if (controls_[i] == nullptr || !controls_[i]->create(hwnd_, static_cast<int>(i + 1))) {
      return false;
    }
  }
  return true;
}

// Record 1 on top, each following record right below its predecessor; then every visible one
// shown, still inside the hidden window.
void FormWindow::stack_and_show_controls() noexcept {
  HWND above = HWND_TOP;
  for (std::size_t i = control_count_; i-- > 0;) {
    SetWindowPos(controls_[i]->hwnd(), above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    above = controls_[i]->hwnd();
  }
  for (std::size_t i = control_count_; i-- > 0;) {
    if (controls_[i]->record().visible) ShowWindow(controls_[i]->hwnd(), SW_SHOWNA);
  }
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT FormWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  switch (message) {
    case WM_ERASEBKGND: return on_erase_background(reinterpret_cast<HDC>(wparam));
    case WM_COMMAND: return on_command(wparam, lparam);
    case WM_CTLCOLOREDIT:
      return on_ctl_colour_edit(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_ACTIVATE: return on_activate(wparam, lparam);
    case WM_SETFOCUS: return on_set_focus();
    case WM_SETFONT: font_ = reinterpret_cast<HFONT>(wparam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    default: return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

LRESULT FormWindow::on_erase_background(HDC dc) noexcept {
  RECT client{};
  GetClientRect(hwnd_, &client);
  // GetSysColorBrush gives a system brush: borrowed.
  FillRect(dc, &client, back_brush_ ? back_brush_.get() : GetSysColorBrush(COLOR_BTNFACE));
  return 1;
}

// A button's click: its clicked event.
LRESULT FormWindow::on_command(WPARAM wparam, LPARAM lparam) noexcept {
  if (lparam == 0 || HIWORD(wparam) != BN_CLICKED) return 0;
  if (const Control* clicked = control_of(reinterpret_cast<HWND>(lparam))) {
    core::raise(clicked->record().events, Event::clicked);
  }
  return 0;
}

LRESULT FormWindow::on_ctl_colour_edit(HDC dc, HWND edit) noexcept {
  Control* box = control_of(edit);
  const HBRUSH brush = box != nullptr ? box->colours(dc) : nullptr;
  if (brush == nullptr) {
    return DefWindowProcW(hwnd_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(edit));
  }
  return reinterpret_cast<LRESULT>(brush);
}

LRESULT FormWindow::on_activate(WPARAM wparam, LPARAM lparam) noexcept {
  // Leaving: remember the control that has the focus, to give it back on return.
  if (LOWORD(wparam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd_, focus)) last_focus_ = focus;
  }
  return DefWindowProcW(hwnd_, WM_ACTIVATE, wparam, lparam);
}

LRESULT FormWindow::on_set_focus() noexcept {
  if (last_focus_ != nullptr && IsWindow(last_focus_) && IsChild(hwnd_, last_focus_) &&
      IsWindowVisible(last_focus_) && IsWindowEnabled(last_focus_)) {
    SetFocus(last_focus_);
    return 0;
  }
  if (Control* first = first_tab_stop(*this)) SetFocus(first->hwnd());
  return 0;
}

// The window is gone: so is this object. The program ends with its last window.
void FormWindow::on_nc_destroy() noexcept {
  loaded.remove(this);
  window_gone();
}

}  // namespace ui::win32
