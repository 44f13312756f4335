// The Win32 user-interface layer: the operations of ui/layer.h over user32, gdi32, shell32 and
// ole32, and the life of the process around the start routine (ui/win32/program.h).
#include <windows.h>
#include <ole2.h>

#include <cstdlib>

#include "numtext/text.h"
#include "ui/layer.h"
#include "ui/win32/encoding.h"
#include "ui/win32/form_window.h"
#include "ui/win32/program.h"
#include "ui/win32/rules.h"
#include "ui/win32/shell_open.h"

namespace ui {
namespace win32 {
namespace {

struct Program {
  ExitList exit_list;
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
// a buffer that grows until it holds the whole path (long paths included).
void enter_program_folder() noexcept {
  DWORD room = MAX_PATH;
  for (;;) {
    Wide path = Wide::with_length(room);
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

void* allocate(std::size_t bytes) noexcept {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) out_of_memory(bytes);
  return block;
}

void out_of_memory(std::size_t bytes) noexcept {
  char message[64];
  out_of_memory_message(message, bytes);
  fatal_report(0, message);
}

void fatal_report(std::int32_t code, const char* message) noexcept {
  Program& p = program();
  // A failure while the report is up (the message box itself short of memory) ends at once.
  if (p.reporting) ExitProcess(static_cast<UINT>(-1));
  p.reporting = true;

  // Fixed buffers: the report must not depend on memory that may be exhausted.
  char text[1024];
  const std::size_t length = fatal_report_text(text, code, message);
  wchar_t wide_text[1024];
  int units = MultiByteToWideChar(gbk_code_page, 0, text, static_cast<int>(length), wide_text,
                                  1023);
  wide_text[units > 0 ? units : 0] = L'\0';
  wchar_t caption[16];
  units = MultiByteToWideChar(gbk_code_page, 0, "错误", -1, caption, 16);
  if (units <= 0) caption[0] = L'\0';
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
  SetDllDirectoryW(L"");  // older systems: at least no DLL from the current directory
}

void run_program(int (*start_routine)()) noexcept {
  restrict_dll_search();
  start_routine();
  end_of_program();
  ExitProcess(static_cast<UINT>(program().quit_code));
}

}  // namespace win32

using win32::FormWindow;

void init_ui_layer() {
  numtext::set_out_of_memory_handler(&win32::on_text_heap_exhausted);
  win32::enter_program_folder();
  win32::program().ole_ready = SUCCEEDED(OleInitialize(nullptr));
}

void register_exit_routine(void (*routine)()) {
  if (!win32::program().exit_list.add(routine))
    win32::out_of_memory(sizeof routine);  // no room left in the list
}

void load_window(const WindowRecord& window) { FormWindow::load(window); }

void run_message_loop() {
  win32::Program& p = win32::program();
  p.loop_running = true;
  if (!FormWindow::any()) return;
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      p.quit_code = static_cast<int>(msg.wParam);
      return;
    }
    if (got == -1) return;
    if (FormWindow::pre_translate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace {

// The control behind a reference; the two messages are the layer's for a window that was never
// loaded and for one (or a control) that no longer exists.
win32::Control& find_control(ControlRef ref) {
  FormWindow* window = FormWindow::find(ref.window);
  if (window == nullptr) win32::fatal_report(0, "未载入欲访问窗口组件所在的窗口");
  win32::Control* control = window->control(ref.control);
  if (control == nullptr || !IsWindow(control->hwnd)) win32::fatal_report(0, "指定窗口尚未载入");
  return *control;
}

}  // namespace

// A text that cannot be read or written is the layer's memory failure, reported with the bytes
// asked for (the UTF-16 text and its terminator): a box that reads as empty would give the
// handler a 0, and a result left unwritten would leave the last one on the screen.
char* read_control_text(ControlRef ref) {
  const HWND hwnd = find_control(ref).hwnd;
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return nullptr;  // the empty box
  const std::size_t bytes = (static_cast<std::size_t>(length) + 1) * sizeof(wchar_t);
  win32::Wide text = win32::Wide::with_length(static_cast<std::size_t>(length));
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  if (got <= 0) win32::out_of_memory(bytes);  // the length said it was not empty
  return win32::narrow(text.get(), static_cast<std::size_t>(got));
}

void write_control_text(ControlRef ref, const char* text) {
  const HWND hwnd = find_control(ref).hwnd;
  const win32::Wide wide = win32::widen(text);
  if (!SetWindowTextW(hwnd, wide.get())) win32::out_of_memory((wide.size() + 1) * sizeof(wchar_t));
}

void release_text(char* text) noexcept { numtext::release_text(text); }

void open_address(const char* address) {
  // The layer's own copy of the address, in the shell's encoding.
  const win32::Wide file = win32::widen(address);
  if (file.size() == 0) return;  // nothing to open: "open" on "" would show a folder
  const HWND owner = FindWindowExW(nullptr, nullptr, nullptr, L"Microsoft Internet Explorer");
  win32::shell_open(owner, file.get());
}

void fatal_error(const char* message) { win32::fatal_report(0, message); }

}  // namespace ui
