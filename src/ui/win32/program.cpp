#include "ui/win32/program.h"

#include <windows.h>
#include <ole2.h>

#include "numtext/text.h"
#include "ui/core/exit_list.h"
#include "ui/core/report.h"
#include "ui/layer.h"
#include "ui/win32/encoding.h"
#include "ui/win32/form_window.h"
#include "ui/win32/pre_translate.h"

namespace ui {
namespace win32 {
namespace {

struct Program {
  core::ExitList exit_list;
  bool ole_ready = false;
  bool loop_running = false;
  bool ending = false;
  bool reporting = false;  // a fatal-error report is on the screen
  int quit_code = 0;
};

Program& program() noexcept {
  static Program p;
  return p;
}

[[noreturn]] void on_text_heap_exhausted(std::size_t bytes) { out_of_memory(bytes); }

// The folder that holds the program file becomes the current directory. The name is read into
// a buffer that grows until it holds the whole path (long paths included). Where the name
// cannot be had (GetModuleFileNameW fails, or the path does not fit in 32,768 units, more than
// any path of the system can hold), the current directory stays the one the program was started
// in: the program reads no file, so it goes on as it would from there.
void enter_program_folder() noexcept {
  DWORD room = MAX_PATH;
  for (;;) {
    Utf16 path = Utf16::with_length(room);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), room);
    if (length == 0) return;
    if (length >= room) {
      if (room >= 32768) return;
      room *= 2;
      continue;
    }
    DWORD cut = length;
    while (cut > 0 && path.data()[cut - 1] != L'\\' && path.data()[cut - 1] != L'/') --cut;
    if (cut == 0) return;
    path.set_size(cut);  // keeps the separator, so that "C:\" stays the root of its drive
    SetCurrentDirectoryW(path.get());
    return;
  }
}

// Marks the program as ending, runs the exit list once and lets go of what the layer holds.
void end_of_program() noexcept {
  Program& p = program();
  if (p.ending) return;
  p.ending = true;
  p.exit_list.run();
  if (p.ole_ready) {
    OleUninitialize();
    p.ole_ready = false;
  }
}

}  // namespace

void window_gone() noexcept {
  if (!FormWindow::any() && program().loop_running) PostQuitMessage(0);
}

void out_of_memory(std::size_t bytes) noexcept {
  char message[64];
  core::out_of_memory_message(message, bytes);
  fatal_report(0, message);
}

void fatal_report(std::int32_t code, const char* message) noexcept {
  Program& p = program();
  // A failure while the report is up (the message box itself short of memory) ends at once.
  if (p.reporting) ExitProcess(static_cast<UINT>(-1));
  p.reporting = true;

  // Fixed buffers: the report must not depend on memory that may be exhausted.
  char text[1024];
  const std::size_t length = core::fatal_report_text(text, code, message);
  wchar_t wide_text[1024];
  int units =
      MultiByteToWideChar(gbk_code_page, 0, text, static_cast<int>(length), wide_text, 1023);
  wide_text[units > 0 ? units : 0] = L'\0';
  wchar_t caption[16];
  units = MultiByteToWideChar(gbk_code_page, 0, "错误", -1, caption, 16);
  if (units <= 0) caption[0] = L'\0';
  // A box that cannot be shown (MessageBoxW gives 0) changes nothing that follows: the exit
  // code -1 still tells the failure.
  MessageBoxW(nullptr, wide_text, caption, MB_OK | MB_ICONERROR);

  p.exit_list.clear();
  end_of_program();
  ExitProcess(static_cast<UINT>(-1));
}

void restrict_dll_search() noexcept {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  // kernel32 is loaded into every process already: a borrowed module handle, not released.
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto set_default = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (set_default != nullptr && set_default(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Older systems: at least no DLL from the current directory. Should that fail too, the program
  // goes on: the DLLs it loads at run time it loads by their full path in the system folder
  // (system_library.h), and the current directory becomes the program's own folder, which the
  // search holds anyway, before any of them is loaded.
  SetDllDirectoryW(L"");
}

void run_program(int (*start_routine)()) noexcept {
  restrict_dll_search();
  start_routine();
  end_of_program();
  ExitProcess(static_cast<UINT>(program().quit_code));
}

}  // namespace win32

void init_ui_layer() {
  numtext::set_out_of_memory_handler(&win32::on_text_heap_exhausted);
  win32::enter_program_folder();
  // OLE serves the accessible objects and the shell's request alone, both of which do without
  // it: where it cannot be initialised (the thread already in another apartment, or short of
  // memory) the program goes on, and the end of the program releases only what it got.
  win32::program().ole_ready = SUCCEEDED(OleInitialize(nullptr));
}

void register_exit_routine(void (*routine)()) {
  // A null routine is a fault of the caller's, reported as such; a list without room is the
  // layer's memory failure, for the entry it could not make.
  if (routine == nullptr) win32::fatal_report(0, core::no_exit_routine);
  if (!win32::program().exit_list.add(routine)) win32::out_of_memory(sizeof routine);
}

// Every message of the program's windows passes here: the window's pre-translation first
// (Tab, Esc, the left-button-pressed event), then the usual translation and dispatch to the
// window procedures (a button's click reaches its window as WM_COMMAND).
void run_message_loop() {
  win32::Program& p = win32::program();
  p.loop_running = true;
  if (!win32::FormWindow::any()) return;
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      p.quit_code = static_cast<int>(msg.wParam);
      return;
    }
    // GetMessageW fails only for a window handle or a message pointer that is not valid, and
    // this loop passes neither; should it fail all the same, taking messages again would fail
    // again at once, so the loop ends and the program ends as after its window has been closed.
    if (got == -1) return;
    if (win32::pre_translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace ui
