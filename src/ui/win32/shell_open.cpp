#include "ui/win32/shell_open.h"

#include "ui/win32/system_library.h"

namespace ui {
namespace win32 {

void shell_open(HWND owner, const wchar_t* address) noexcept {
  using ShellExecuteWFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  // Requests come from the user-interface thread alone (the link's handler); shell32 is loaded
  // on the first, from the system folder, and stays.
  static bool tried = false;
  static ShellExecuteWFn shell_execute = nullptr;
  if (!tried) {
    tried = true;
    if (const HMODULE shell = load_system_library(L"shell32.dll")) {
      shell_execute = function_of<ShellExecuteWFn>(shell, "ShellExecuteW");
    }
  }
  if (shell_execute == nullptr) return;
  shell_execute(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace win32
}  // namespace ui
