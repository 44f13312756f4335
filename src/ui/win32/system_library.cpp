#include "ui/win32/system_library.h"

#include <cstddef>

namespace ui::win32 {

HMODULE load_system_library(const wchar_t* name) noexcept {
  if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
  if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
  wchar_t path[MAX_PATH];
  const UINT folder = GetSystemDirectoryW(path, MAX_PATH);
  std::size_t at = folder;
  if (folder == 0 || folder >= MAX_PATH) return nullptr;
  path[at++] = L'\\';
  for (; *name != L'\0'; ++name) {
    if (at + 1 >= MAX_PATH) return nullptr;
    path[at++] = *name;
  }
  path[at] = L'\0';
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace ui::win32
