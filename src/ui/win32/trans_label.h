#pragma once
// A transparent label: a child window of the layer's own class that paints nothing but its
// caption, so that the window's background shows through.
#include "ui/win32/control.h"
#include "ui/win32/window.h"

namespace ui::win32 {

class TransLabel final : public Control, public OwnClass<TransLabel> {
 public:
  explicit TransLabel(const ControlRecord& record) noexcept : Control(record) {}
  bool create(HWND parent, int id) noexcept override;

 private:
  friend class OwnClass<TransLabel>;
  using Control::attach;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  void on_nc_destroy() noexcept {}
  void on_paint() noexcept;
  void on_default_action() noexcept;
  LRESULT on_set_text(WPARAM wparam, LPARAM lparam) noexcept;

  HFONT font_ = nullptr;  // borrowed: the stock DEFAULT_GUI_FONT unless told otherwise
};

}  // namespace ui::win32
