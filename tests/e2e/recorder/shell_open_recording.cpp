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

#include "record_line.h"

namespace ui {
namespace win32 {
namespace {

void record(HWND owner, const wchar_t* address) noexcept {
  wchar_t log[e2e_recorder::path_capacity];
  if (!e2e_recorder::log_path(L"QUENVAR_E2E_SHELL_LOG", log)) return;
  wchar_t title[512] = L"";
  if (owner != nullptr) InternalGetWindowText(owner, title, 512);
  char hwnd[16];
  std::snprintf(hwnd, sizeof hwnd, "%08lX",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(owner)));
  const std::string line = std::string("owner=") + hwnd + " title=" + e2e_recorder::utf8(title) +
                           " address=" + e2e_recorder::utf8(address) + "\n";
  e2e_recorder::append(log, line);
}

}  // namespace

void shell_open(HWND owner, const wchar_t* address) noexcept {
  record(owner, address);
  ShellExecuteW(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace win32
}  // namespace ui
