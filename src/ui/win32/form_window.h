#pragma once
// A window built from its form description, with its controls: the top-level window (class
// "WTWindow"), system "EDIT" and "BUTTON" controls and transparent labels of the layer's own
// class. The layer keeps every loaded window here until it is destroyed.
//
//   ui::win32::FormWindow::load(form);                // created, created event, shown
//   ui::win32::FormWindow* w = FormWindow::find(1);   // by window identifier
//   ui::win32::FormWindow::pre_translate(msg);        // true: the message is used up
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "ui/form_types.h"
#include "ui/win32/handles.h"
#include "ui/win32/rules.h"

namespace ui::win32 {

class FormWindow;

// One control as built: its record, its window and what its window procedure needs.
struct Control {
  const ControlRecord* record = nullptr;
  FormWindow* owner = nullptr;
  HWND hwnd = nullptr;
  HFONT font = nullptr;       // borrowed: the stock DEFAULT_GUI_FONT
  Brush back_brush;           // edit boxes: their background colour
  WNDPROC original = nullptr; // edit boxes, buttons: the system procedure under the subclass
  Bands bands{};              // edit boxes: the bands above and below the line of text
};

class FormWindow {
 public:
  // Builds the window and its controls, raises the created event and shows the window; a
  // window that cannot be built ends the program with the fatal-error report. A window that is
  // loaded already is left as it is.
  static void load(const WindowRecord& record) noexcept;

  // The loaded window with this identifier, or null.
  static FormWindow* find(std::int32_t id) noexcept;

  // Whether any window of the program exists.
  static bool any() noexcept;

  // The message pre-translation of whichever loaded window the message is aimed at (the window
  // or one of its controls): keys of the tab order, Esc, and the left-button-pressed event.
  // Returns true when the message is used up and must not be dispatched.
  static bool pre_translate(const MSG& msg) noexcept;

  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;
  ~FormWindow();

  HWND hwnd() const noexcept { return hwnd_; }

  // The control with this name (a Text compared byte for byte), or null.
  Control* control(const char* name) noexcept;

 private:
  explicit FormWindow(const WindowRecord& record) noexcept;

  bool build() noexcept;
  bool create_window() noexcept;
  bool create_control(Control& control) noexcept;
  void stack_and_show_controls() noexcept;
  static void raise(std::span<const EventBinding> events, Event event) noexcept;

  bool translate(const MSG& msg) noexcept;
  bool translate_key(const MSG& msg) noexcept;
  bool translate_left_button(const MSG& msg) noexcept;
  bool raise_press(const Control& pressed, std::int32_t x, std::int32_t y,
                   std::int32_t keys) noexcept;
  void move_focus(bool forward) noexcept;
  std::size_t focused_control() const noexcept;
  std::size_t first_tab_stop() const noexcept;
  Control* control_of(HWND hwnd) noexcept;

  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_erase_background(HDC dc) noexcept;
  LRESULT on_command(WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_ctl_colour_edit(HDC dc, HWND edit) noexcept;
  LRESULT on_activate(WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_set_focus() noexcept;
  void on_nc_destroy() noexcept;

  static LRESULT CALLBACK edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT on_edit_nc_calc_size(Control& edit, WPARAM wparam, LPARAM lparam) noexcept;
  static LRESULT on_edit_nc_paint(Control& edit, WPARAM wparam, LPARAM lparam) noexcept;

  static LRESULT CALLBACK button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  static LRESULT CALLBACK label_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static void on_label_paint(Control& label) noexcept;
  static LRESULT on_label_set_text(Control& label, WPARAM wparam, LPARAM lparam) noexcept;

  const WindowRecord& record_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;  // borrowed: the stock DEFAULT_GUI_FONT
  Brush back_brush_;      // null: the system's button-face colour
  Icon big_icon_, small_icon_;
  Control* controls_ = nullptr;  // in creation order: the reverse of record order
  std::size_t control_count_ = 0;
  HWND last_focus_ = nullptr;
};

}  // namespace ui::win32
