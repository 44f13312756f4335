// DLLs of the system folder loaded at run time, where the program needs them only for a rare
// request (the accessible objects, the website link's request to the shell), so that start-up
// does not load them.
//
//     const HMODULE shell = load_system_library(L"shell32.dll");   // nullptr when it fails
//     const auto open = function_of<ShellExecuteWFn>(shell, "ShellExecuteW");
//
// The modules are never freed: what they hand out (objects, windows of the shell) may outlive
// any moment the program could pick to let them go, and the process's end unloads them.
#pragma once

#include <windows.h>

namespace ui::win32 {

// A DLL of the system folder and nowhere else, as the process's DLL search is restricted to
// (ui/win32/program.h). Without the search flags (a system that lacks the update that brought
// them) the full path in the system folder is loaded, its own DLLs looked up beside it first.
HMODULE load_system_library(const wchar_t* name) noexcept;

// The exported function `name` of `module` as a Function pointer; null when it is missing.
template <class Function>
Function function_of(HMODULE module, const char* name) noexcept {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace ui::win32
