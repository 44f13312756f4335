#include "finaliser_log.h"

#include <windows.h>

#include "ui/layer.h"

namespace faults {

namespace {

// Appends the bytes to the log; nothing when QUENVAR_FAULT_LOG is unset.
void append(const char* bytes, DWORD size) noexcept {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"QUENVAR_FAULT_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  // FILE_APPEND_DATA alone: every write goes to the end, so a second run adds a second line.
  const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes, size, &written, nullptr);
  CloseHandle(file);
}

}  // namespace

void log_finaliser() noexcept {
  static const char line[] = "finaliser\r\n";
  append(line, sizeof line - 1);
}

void note(const char* text) noexcept {
  char line[1024] = "- ";
  DWORD at = 2;
  for (; *text != '\0' && at + 3 < sizeof line; ++text) line[at++] = *text;
  line[at++] = '\r';
  line[at++] = '\n';
  append(line, at);
}

void prepare() noexcept {
  ui::init_ui_layer();
#if defined(__i386__)
  __asm__ __volatile__("fninit");
#endif
  ui::register_exit_routine(&log_finaliser);
}

}  // namespace faults
