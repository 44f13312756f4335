#include "ui/win32/button.h"

#include "ui/win32/styles.h"

namespace ui::win32 {

bool Button::create(HWND parent, int id) noexcept {
  return create_window(parent, id, L"BUTTON", button_style(record_.button), 0, record_.height,
                       nullptr);
}

}  // namespace ui::win32
