#include "ui/win32/window.h"

namespace ui::win32 {

bool register_window_class(const wchar_t* name, WNDPROC procedure) noexcept {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance(), name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));  // borrowed
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace ui::win32
