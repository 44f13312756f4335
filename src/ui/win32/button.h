#pragma once
// A button: the system's "BUTTON" control. Its clicks reach the form window as WM_COMMAND,
// which raises the clicked event (form_window.cpp). Taken over (Subclassed) for its accessible
// object, whose default action sends the very notification a click sends.
#include "ui/win32/control.h"
#include "ui/win32/window.h"

namespace ui::win32 {

class Button final : public Control, public Subclassed<Button> {
 public:
  explicit Button(const ControlRecord& record) noexcept : Control(record) {}
  bool create(HWND parent, int id) noexcept override;

 private:
  friend class Subclassed<Button>;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
};

}  // namespace ui::win32
