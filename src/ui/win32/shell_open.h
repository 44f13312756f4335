// The layer's one request to the shell, alone in its own source file so that a test build of
// the program can link a recording replacement in its place.
//
//     shell_open(nullptr, L"http://www.example.com/");  // asks the shell to open the address
#pragma once

#include <windows.h>

namespace ui {
namespace win32 {

// ShellExecuteW(owner, "open", address, no parameters, no folder, SW_SHOWNORMAL); the result
// is discarded. `owner` is borrowed and may be null. shell32.dll is loaded from the system folder
// on the first request (ui/win32/system_library.h), never at start-up; where it cannot be had,
// no request is made.
void shell_open(HWND owner, const wchar_t* address) noexcept;

}  // namespace win32
}  // namespace ui
