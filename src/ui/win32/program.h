#pragma once
// The life of the Windows program around its start routine, and the fatal-error report.
//
//   int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
//     ui::win32::run_program(&app::start);   // never returns
//   }
//
// program.cpp also defines the operations of ui/layer.h that belong to the life of the process:
// init_ui_layer, register_exit_routine and run_message_loop.
#include <cstddef>
#include <cstdint>

namespace ui::win32 {

// Limits where the process looks for DLLs that are loaded at run time to the system folder, so
// that a DLL planted beside the program (a downloads folder, which also becomes the current
// directory) is never picked up. A system without SetDefaultDllDirectories keeps its own search
// order, minus the current directory. run_program calls it before anything else.
void restrict_dll_search() noexcept;

// Restricts the DLL search, then calls the start routine; its result (always 0) means the
// program is not to go on, so the end-of-program processing follows at once: the exit list runs,
// the layer lets go of OLE, and the process exits with the code of the quit message that ended
// the message loop (0 when the loop never ran).
[[noreturn]] void run_program(int (*start_routine)()) noexcept;

// The fatal-error report: a message box captioned "错误" with "运行时出错!", the code line for
// a nonzero code and the message line; then the exit list is emptied, the end-of-program
// processing runs and the process exits with code -1. Safe to call again while it runs.
[[noreturn]] void fatal_report(std::int32_t code, const char* message) noexcept;

// The report for memory that cannot be had: "分配 1000 字节内存失败!".
[[noreturn]] void out_of_memory(std::size_t bytes) noexcept;

// Called by a loaded window once it has been destroyed: when no window of the program remains
// and the message loop runs, the quit message is posted with exit code 0.
void window_gone() noexcept;

}  // namespace ui::win32
