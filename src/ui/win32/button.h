#pragma once
// A button: the system's "BUTTON" control. Its clicks reach the form window as WM_COMMAND,
// which raises the clicked event (form_window.cpp).
#include "ui/win32/control.h"

namespace ui::win32 {

class Button final : public Control {
 public:
  explicit Button(const ControlRecord& record) noexcept : Control(record) {}
  bool create(HWND parent, int id) noexcept override;
};

}  // namespace ui::win32
