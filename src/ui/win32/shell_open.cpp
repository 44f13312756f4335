#include "ui/win32/shell_open.h"

#include <shellapi.h>

namespace ui {
namespace win32 {

void shell_open(HWND owner, const wchar_t* address) noexcept {
  ShellExecuteW(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace win32
}  // namespace ui
