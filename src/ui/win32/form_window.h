#pragma once
// A window built from its form description, with its controls: the top-level window (class
// "WTWindow" unless its record names another) and one Control per control record. The layer
// keeps every loaded window until it is destroyed; the window's object then goes with it.
//
//   ui::win32::FormWindow::load(form);                 // built, created event, shown
//   ui::win32::FormWindow* w = FormWindow::find(1);    // by window identifier
//   w->control("编辑框1")->hwnd();                       // a control by name
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "ui/form_types.h"
#include "ui/win32/control.h"
#include "ui/win32/handles.h"
#include "ui/win32/window.h"

namespace ui::win32 {

class FormWindow final : public OwnClass<FormWindow> {
 public:
  // Builds the window and its controls, raises the created event and shows the window; a
  // window that cannot be built ends the program with the fatal-error report. A window that is
  // loaded already is left as it is.
  static void load(const WindowRecord& record) noexcept;

  // The loaded window with this identifier, or the one whose window is `hwnd`; null for none.
  static FormWindow* find(std::int32_t id) noexcept;
  static FormWindow* find(HWND hwnd) noexcept;

  // Whether any window of the program exists.
  static bool any() noexcept;

  explicit FormWindow(const WindowRecord& record) noexcept : record_(record) {}
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  [[nodiscard]] HWND hwnd() const noexcept { return hwnd_; }
  [[nodiscard]] const WindowRecord& record() const noexcept { return record_; }

  // The controls in creation order: the reverse of record order.
  [[nodiscard]] std::span<const std::unique_ptr<Control>> controls() const noexcept {
    return {controls_.get(), control_count_};
  }

  // The control with this name (a Text compared byte for byte), or null.
  [[nodiscard]] Control* control(const char* name) const noexcept;
  // The control whose window is `hwnd`, or null.
  [[nodiscard]] Control* control_of(HWND hwnd) const noexcept;

 private:
  friend class OwnClass<FormWindow>;

  bool build() noexcept;
  bool create_window() noexcept;
  bool create_controls() noexcept;
  void stack_and_show_controls() noexcept;
  void set_font_and_icons() noexcept;

  void attach(HWND hwnd) noexcept { hwnd_ = hwnd; }
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_erase_background(HDC dc) noexcept;
  LRESULT on_command(WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_ctl_colour_edit(HDC dc, HWND edit) noexcept;
  LRESULT on_activate(WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_set_focus() noexcept;
  void on_nc_destroy() noexcept;

  const WindowRecord& record_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;  // borrowed: the stock DEFAULT_GUI_FONT
  Brush back_brush_;      // null: the system's button-face colour
  Icon big_icon_, small_icon_;
  std::unique_ptr<std::unique_ptr<Control>[]> controls_;  // in creation order
  std::size_t control_count_ = 0;
  HWND last_focus_ = nullptr;  // the control that had the focus when the window was left
};

}  // namespace ui::win32
