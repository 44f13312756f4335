#pragma once
// A control of a loaded window, as built from its record. One class per kind: EditBox
// (edit_box.h), Button (button.h), TransLabel (trans_label.h); make_control picks it. The
// control's window is a child of the form window, which destroys it; the object belongs to the
// form window (form_window.h) and lives as long as it does.
//
//   std::unique_ptr<Control> c = make_control(record);   // null for a record of no control kind
//   c->create(parent, 3);                                 // hidden, with control identifier 3
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/form_types.h"

namespace ui::win32 {

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  [[nodiscard]] const ControlRecord& record() const noexcept { return record_; }
  [[nodiscard]] HWND hwnd() const noexcept { return hwnd_; }

  // Creates the control's window, hidden, as a child of `parent` with control identifier `id`
  // and the stock DEFAULT_GUI_FONT. False when it cannot be made.
  virtual bool create(HWND parent, int id) noexcept = 0;

  // The brush and colours of WM_CTLCOLOREDIT for this control; null: the system's own.
  virtual HBRUSH colours(HDC) noexcept { return nullptr; }

  // The focus, given by the keyboard (Tab and Shift+Tab).
  virtual void focus_by_keyboard() noexcept { SetFocus(hwnd_); }

 protected:
  explicit Control(const ControlRecord& record) noexcept : record_(record) {}

  // The common part of create: the child window of `window_class` at the record's place, `height`
  // high (kinds may adjust the record's), with WS_TABSTOP and WS_DISABLED as the record says and
  // the default font; `parameter` is the creation parameter. Sets hwnd_.
  bool create_window(HWND parent, int id, const wchar_t* window_class, DWORD style, DWORD ex_style,
                     std::int32_t height, void* parameter) noexcept;

  void attach(HWND hwnd) noexcept { hwnd_ = hwnd; }

  // WM_GETOBJECT: for OBJID_CLIENT the control's own accessible object (ui/win32/accessible.h);
  // std::nullopt for any other object id, which the control's procedure handles as ever.
  [[nodiscard]] std::optional<LRESULT> answer_get_object(WPARAM wparam,
                                                         LPARAM lparam) const noexcept;

  const ControlRecord& record_;
  HWND hwnd_ = nullptr;  // owned by the parent window
};

[[nodiscard]] std::unique_ptr<Control> make_control(const ControlRecord& record) noexcept;

// The stock DEFAULT_GUI_FONT: borrowed, never deleted.
[[nodiscard]] HFONT gui_font() noexcept;

// The height of one character of a font, as the edit control lays out its line.
[[nodiscard]] std::int32_t glyph_height(HWND window, HFONT font, const wchar_t* glyph) noexcept;

}  // namespace ui::win32
