// The shell request of a test build of the program (Quenvar_recording): linked in place of the
// layer's ui/win32/shell_open.cpp, it first appends what the program hands to the shell, owner
// window included, to the file named by QUENVAR_E2E_SHELL_LOG, then makes the real request.
//
//     owner=000100A2 title=Microsoft Internet Explorer address=http://www.example.com/
//     owner=00000000 title= address=http://www.example.com/
//
// The owner's title is read with InternalGetWindowText, which sends no message: the owner
// belongs to another process, which need not be answering while it waits for this record.
#include "ui/win32/shell_open.h"

#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace ui {
namespace win32 {
namespace {

std::string utf8(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string out(static_cast<std::size_t>(bytes - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  return out;
}

void record(HWND owner, const wchar_t* address) noexcept {
  wchar_t log[32768];
  const DWORD length = GetEnvironmentVariableW(L"QUENVAR_E2E_SHELL_LOG", log, 32768);
  if (length == 0 || length >= 32768) return;
  wchar_t title[512] = L"";
  if (owner != nullptr) InternalGetWindowText(owner, title, 512);
  char hwnd[16];
  std::snprintf(hwnd, sizeof hwnd, "%08lX",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(owner)));
  const std::string line = std::string("owner=") + hwnd + " title=" + utf8(title) +
                           " address=" + utf8(address) + "\n";
  const HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void shell_open(HWND owner, const wchar_t* address) noexcept {
  record(owner, address);
  ShellExecuteW(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace win32
}  // namespace ui
