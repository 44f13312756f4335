#pragma once
// An edit box: the system's "EDIT" control, taken over (Subclassed) so that it answers for its
// own accessible object and a single-line box keeps its line midway between its top and bottom:
// the bands above and below the line are taken out of its client area and filled with its
// background colour.
#include "ui/core/placement.h"
#include "ui/win32/control.h"
#include "ui/win32/handles.h"
#include "ui/win32/window.h"

namespace ui::win32 {

class EditBox final : public Control, public Subclassed<EditBox> {
 public:
  explicit EditBox(const ControlRecord& record) noexcept : Control(record) {}
  bool create(HWND parent, int id) noexcept override;
  HBRUSH colours(HDC dc) noexcept override;
  void focus_by_keyboard() noexcept override;

 private:
  friend class Subclassed<EditBox>;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_nc_calc_size(WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_nc_paint(WPARAM wparam, LPARAM lparam) noexcept;
  LRESULT on_set_font(WPARAM wparam, LPARAM lparam) noexcept;

  HFONT font_ = nullptr;  // borrowed: the stock DEFAULT_GUI_FONT unless told otherwise
  Brush back_brush_;      // the background colour
  core::Bands bands_{};   // above and below the line of text
};

}  // namespace ui::win32
