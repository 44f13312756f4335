// A test-only program for the layer's failure paths that no other fault program reaches. The
// one argument of its command line names the case; its window holds 编辑框1 with "12345" and
// 按钮1, whose click reads a control that the window does not have.
//
//     quenvar_fault_paths.exe window-not-loaded     // the fatal-error report of that case
//
// Besides the memory under the layer (malloc, wrapped at link time as in memory_failure.cpp), it
// stands in for system functions that the layer imports: this program defines their entries of
// the import address table itself (the symbols __imp__<function>@<bytes>), so every call of the
// layer's libraries goes to the stand-ins below, which fail where the case asks and otherwise
// call the system's own function. Each stand-in notes what it was asked ("- box ...",
// "- OleUninitialize", ...) in the log that QUENVAR_FAULT_LOG names, between the finaliser's
// lines, so that the driver sees what the layer did and in which order.
//
//   case                   what fails                                     what the layer must do
//   window-not-loaded      a read of window 2, which was never loaded     report
//   control-unknown        a read of 编辑框9, which window 1 lacks         report
//   control-destroyed      a write into 编辑框1 after its window is gone   report
//   window-destroyed       a read of 编辑框1 after window 1 is destroyed   report
//   report-during-report   按钮1's click, dispatched by the report's box,  end at once, -1
//                          reads 编辑框9
//   box-fails              MessageBoxW, while reporting window-not-loaded end, -1, as after a box
//   exit-list-full         a 65th exit routine                            report
//   null-exit-routine      registering a null exit routine                report
//   new-fails              operator new[] for 777 bytes                   report
//   window-allocation      the window's object (operator new)             report
//   windows-full           a 17th window, beyond the layer's room for 16  report
//   ole-fails              OleInitialize                                  go on; no OleUninitialize
//   message-loop-fails     GetMessageW gives -1                           end, 0, exit list run
//   module-name-fails      GetModuleFileNameW of the program              go on in the same folder
//   module-name-long       the program's name never fits (32,768 units)   go on in the same folder
//   unwidenable            MultiByteToWideChar of "1234567"               report, 16 bytes
//   unnarrowable-measure   WideCharToMultiByte measuring "12345"          report, 11 bytes
//   unnarrowable-convert   WideCharToMultiByte converting "12345"         report, 6 bytes
//   dll-directory          no SetDefaultDllDirectories, SetDllDirectoryW  go on
//   shell-fails            ShellExecuteW, for two requests                go on, ask again
#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "fault_window.h"
#include "ui/form_types.h"
#include "ui/layer.h"
#include "ui/win32/form_window.h"
#include "ui/win32/program.h"

extern "C" void* __real_malloc(std::size_t bytes);
// The system loader's own look-up of a DLL's export (ntdll), which GetProcAddress rests on.
extern "C" __declspec(dllimport) LONG WINAPI
    LdrGetProcedureAddress(HMODULE module, const void* name, ULONG ordinal, void** found);

namespace {

// ---- The case ----------------------------------------------------------------------------

enum class Case {
  none,
  window_not_loaded,
  control_unknown,
  control_destroyed,
  window_destroyed,
  report_during_report,
  box_fails,
  exit_list_full,
  null_exit_routine,
  new_fails,
  window_allocation,
  windows_full,
  ole_fails,
  message_loop_fails,
  module_name_fails,
  module_name_long,
  unwidenable,
  unnarrowable_measure,
  unnarrowable_convert,
  dll_directory,
  shell_fails,
};

struct CaseName {
  const wchar_t* name;
  Case value;
};
constexpr CaseName case_names[] = {
    {L"window-not-loaded", Case::window_not_loaded},
    {L"control-unknown", Case::control_unknown},
    {L"control-destroyed", Case::control_destroyed},
    {L"window-destroyed", Case::window_destroyed},
    {L"report-during-report", Case::report_during_report},
    {L"box-fails", Case::box_fails},
    {L"exit-list-full", Case::exit_list_full},
    {L"null-exit-routine", Case::null_exit_routine},
    {L"new-fails", Case::new_fails},
    {L"window-allocation", Case::window_allocation},
    {L"windows-full", Case::windows_full},
    {L"ole-fails", Case::ole_fails},
    {L"message-loop-fails", Case::message_loop_fails},
    {L"module-name-fails", Case::module_name_fails},
    {L"module-name-long", Case::module_name_long},
    {L"unwidenable", Case::unwidenable},
    {L"unnarrowable-measure", Case::unnarrowable_measure},
    {L"unnarrowable-convert", Case::unnarrowable_convert},
    {L"dll-directory", Case::dll_directory},
    {L"shell-fails", Case::shell_fails},
};

// The last word of the command line. The stand-ins ask before WinMain runs, so it is read from
// the command line itself, on first use.
Case current_case() noexcept {
  static const Case found = [] {
    const wchar_t* line = GetCommandLineW();
    const wchar_t* word = std::wcsrchr(line, L' ');
    word = word != nullptr ? word + 1 : line;
    for (const CaseName& c : case_names)
      if (std::wcscmp(word, c.name) == 0) return c.value;
    return Case::none;
  }();
  return found;
}

// ---- Notes -----------------------------------------------------------------------------------

std::string utf8(const wchar_t* text, int length = -1) {
  std::string out;
  if (text == nullptr) return out;
  if (length < 0) length = static_cast<int>(std::wcslen(text));
  for (int i = 0; i < length; ++i) {
    // Line breaks written out, so that a text stays on its line of the log.
    if (text[i] == L'\r') {
      out += "\\r";
      continue;
    }
    if (text[i] == L'\n') {
      out += "\\n";
      continue;
    }
    char bytes[8];
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text + i, 1, bytes, sizeof bytes, nullptr, nullptr);
    out.append(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  return out;
}

void note(const std::string& text) { faults::note(text.c_str()); }

void note_number(const char* text, std::size_t number) {
  std::string line = text;
  line += std::to_string(number);
  note(line);
}

// A function of a system DLL, for a stand-in that hands the call on.
template <class Function>
Function system_function(const wchar_t* dll, const char* name) noexcept {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryW(dll), name)));
}

// ---- The stand-ins ---------------------------------------------------------------------------

int WINAPI message_box(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  note("box " + utf8(caption) + ": " + utf8(text));
  if (current_case() == Case::box_fails) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  return system_function<decltype(&MessageBoxW)>(L"user32.dll", "MessageBoxW")(owner, text, caption,
                                                                               type);
}

HRESULT WINAPI ole_initialize(LPVOID reserved) {
  if (current_case() == Case::ole_fails) {
    note("OleInitialize fails");
    return E_OUTOFMEMORY;
  }
  return system_function<decltype(&OleInitialize)>(L"ole32.dll", "OleInitialize")(reserved);
}

void WINAPI ole_uninitialize() {
  note("OleUninitialize");
  system_function<decltype(&OleUninitialize)>(L"ole32.dll", "OleUninitialize")();
}

BOOL WINAPI get_message(LPMSG msg, HWND window, UINT first, UINT last) {
  if (current_case() == Case::message_loop_fails) {
    note("GetMessageW -1");
    return -1;
  }
  return system_function<decltype(&GetMessageW)>(L"user32.dll", "GetMessageW")(msg, window, first,
                                                                               last);
}

DWORD WINAPI get_module_file_name(HMODULE module, LPWSTR name, DWORD size) {
  if (module == nullptr && current_case() == Case::module_name_fails) {
    note("GetModuleFileNameW fails");
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (module == nullptr && current_case() == Case::module_name_long && size != 0) {
    // As the system does with a name longer than the buffer: cut, terminated, the size given.
    note("GetModuleFileNameW " + std::to_string(size));
    for (DWORD i = 0; i + 1 < size; ++i) name[i] = i % 8 == 0 ? L'\\' : L'a';
    name[size - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return system_function<decltype(&GetModuleFileNameW)>(L"kernel32.dll", "GetModuleFileNameW")(
      module, name, size);
}

int WINAPI multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH text, int bytes, LPWSTR wide,
                                   int units) {
  if (current_case() == Case::unwidenable && code_page == 936 && bytes == 7 &&
      std::memcmp(text, "1234567", 7) == 0) {
    note("MultiByteToWideChar fails");
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return system_function<decltype(&MultiByteToWideChar)>(L"kernel32.dll", "MultiByteToWideChar")(
      code_page, flags, text, bytes, wide, units);
}

int WINAPI wide_char_to_multi_byte(UINT code_page, DWORD flags, LPCWCH wide, int units, LPSTR text,
                                   int bytes, LPCCH default_char, LPBOOL used_default) {
  if (code_page == 936 && units == 5 && std::wmemcmp(wide, L"12345", 5) == 0) {
    const bool measuring = text == nullptr || bytes == 0;
    if ((measuring && current_case() == Case::unnarrowable_measure) ||
        (!measuring && current_case() == Case::unnarrowable_convert)) {
      note(measuring ? "WideCharToMultiByte fails measuring" : "WideCharToMultiByte fails");
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  }
  return system_function<decltype(&WideCharToMultiByte)>(L"kernel32.dll", "WideCharToMultiByte")(
      code_page, flags, wide, units, text, bytes, default_char, used_default);
}

// A system without SetDefaultDllDirectories: kernel32's handle is not found by name, so that
// the layer takes the older way, which then fails too.
HMODULE WINAPI get_module_handle(LPCWSTR name) {
  if (current_case() == Case::dll_directory && name != nullptr &&
      lstrcmpiW(name, L"kernel32.dll") == 0)
    return nullptr;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &module);
  return module;
}

BOOL WINAPI set_dll_directory(LPCWSTR folder) {
  note("SetDllDirectoryW \"" + utf8(folder) + "\"");
  if (current_case() == Case::dll_directory) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return system_function<decltype(&SetDllDirectoryW)>(L"kernel32.dll", "SetDllDirectoryW")(folder);
}

// The shell's request fails as it does for an address that no program opens.
HINSTANCE WINAPI shell_execute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT show) {
  note("ShellExecuteW " + utf8(verb) + " " + utf8(file) + " " + std::to_string(show));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
}

// The layer finds ShellExecuteW in shell32 at run time: here it finds the stand-in above. Every
// other name is looked up by the system's loader itself.
FARPROC WINAPI get_proc_address(HMODULE module, LPCSTR name) {
  const bool by_name = (reinterpret_cast<UINT_PTR>(name) >> 16) != 0;
  if (current_case() == Case::shell_fails && by_name && std::strcmp(name, "ShellExecuteW") == 0)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&shell_execute));
  struct {
    USHORT length, room;
    const char* text;
  } ansi{0, 0, nullptr};
  ULONG ordinal = 0;
  if (by_name) {
    ansi = {static_cast<USHORT>(std::strlen(name)), static_cast<USHORT>(std::strlen(name) + 1),
            name};
  } else {
    ordinal = static_cast<ULONG>(reinterpret_cast<UINT_PTR>(name));
  }
  void* found = nullptr;
  if (LdrGetProcedureAddress(module, by_name ? &ansi : nullptr, ordinal, &found) != 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(found);
}

}  // namespace

// The import address table's entries of the functions above, as the linker names them; the
// import libraries' own entries are then never linked in.
#define QUENVAR_STAND_IN(function, bytes, stand_in)                                        \
  extern "C" decltype(&function) stand_in##_entry __asm__("__imp__" #function "@" #bytes); \
  decltype(&function) stand_in##_entry = &stand_in

QUENVAR_STAND_IN(MessageBoxW, 16, message_box);
QUENVAR_STAND_IN(OleInitialize, 4, ole_initialize);
QUENVAR_STAND_IN(OleUninitialize, 0, ole_uninitialize);
QUENVAR_STAND_IN(GetMessageW, 16, get_message);
QUENVAR_STAND_IN(GetModuleFileNameW, 12, get_module_file_name);
QUENVAR_STAND_IN(MultiByteToWideChar, 24, multi_byte_to_wide_char);
QUENVAR_STAND_IN(WideCharToMultiByte, 32, wide_char_to_multi_byte);
QUENVAR_STAND_IN(GetModuleHandleW, 4, get_module_handle);
QUENVAR_STAND_IN(SetDllDirectoryW, 4, set_dll_directory);
QUENVAR_STAND_IN(GetProcAddress, 8, get_proc_address);

namespace {

// ---- Memory ------------------------------------------------------------------------------

std::size_t refused_size = 0;  // the next request of this size is refused; 0: none

// ---- The window and the start routine ----------------------------------------------------

void on_button_clicked() {
  char* text = ui::read_control_text({1, "编辑框9"});
  ui::release_text(text);
}

constexpr ui::EventBinding button_events[] = {ui::on_clicked(&on_button_clicked)};
constexpr ui::ControlRecord controls[] = {
    faults::edit_box("12345"),
    {.kind = ui::Kind::button,
     .name = "按钮1",
     .left = 8,
     .top = 40,
     .width = 100,
     .height = 24,
     .text = "按钮",
     .tab_stop = true,
     .events = button_events},
};
constexpr ui::WindowRecord window = faults::window_record(controls);

// Windows 2, 3, ... of the same controls, at the same place.
template <int Id>
constexpr ui::WindowRecord numbered_window = faults::window_record(controls, {}, "Quenvar", Id);

template <int... Id>
void load_windows(std::integer_sequence<int, Id...>) {
  (ui::load_window(numbered_window<Id + 2>), ...);
}

void read(ui::ControlRef control) {
  char* text = ui::read_control_text(control);
  ui::release_text(text);
}

template <int N>
void routine() {}

template <int... N>
void register_routines(std::integer_sequence<int, N...>) {
  (ui::register_exit_routine(&routine<N>), ...);
}

void note_folder() {
  wchar_t folder[MAX_PATH * 2] = L"";
  GetCurrentDirectoryW(MAX_PATH * 2, folder);
  note("folder " + utf8(folder));
}

int start() {
  const Case c = current_case();
  faults::prepare();
  // Where the program goes on, the folder it goes on in.
  if (c == Case::module_name_fails || c == Case::module_name_long || c == Case::ole_fails ||
      c == Case::message_loop_fails || c == Case::dll_directory || c == Case::shell_fails)
    note_folder();
  if (c == Case::null_exit_routine) ui::register_exit_routine(nullptr);
  if (c == Case::exit_list_full) {
    // With the finaliser, 64: the list is full, and the next one finds no room.
    register_routines(std::make_integer_sequence<int, 63>{});
    ui::register_exit_routine(&routine<63>);
  }
  if (c == Case::window_allocation) refused_size = sizeof(ui::win32::FormWindow);
  ui::load_window(window);
  ui::win32::FormWindow* loaded = ui::win32::FormWindow::find(1);
  switch (c) {
    case Case::window_not_loaded:
    case Case::box_fails: read({2, "编辑框1"}); break;
    case Case::control_unknown: read({1, "编辑框9"}); break;
    case Case::control_destroyed:
      DestroyWindow(loaded->control("编辑框1")->hwnd());
      ui::write_control_text({1, "编辑框1"}, "1");
      break;
    case Case::window_destroyed:
      DestroyWindow(loaded->hwnd());
      read({1, "编辑框1"});
      break;
    case Case::report_during_report: {
      // The click waits in the queue until the report's box takes the thread's messages.
      const HWND button = loaded->control("按钮1")->hwnd();
      PostMessageW(loaded->hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
      read({2, "编辑框1"});
      break;
    }
    case Case::windows_full:
      // Windows 2 to 16 fill the room with window 1; window 17 finds none.
      load_windows(std::make_integer_sequence<int, 15>{});
      note_number("windows full ", sizeof(ui::win32::FormWindow));
      ui::load_window(numbered_window<17>);
      break;
    case Case::new_fails: {
      refused_size = 777;
      static char* volatile block = nullptr;
      block = new char[777];
      delete[] block;
      break;
    }
    case Case::unwidenable: ui::write_control_text({1, "编辑框1"}, "1234567"); break;
    case Case::unnarrowable_measure:
    case Case::unnarrowable_convert: read({1, "编辑框1"}); break;
    case Case::shell_fails:
      ui::open_address("http://www.example.com/");
      ui::open_address("http://www.example.com/");
      break;
    default: break;
  }
  ui::run_message_loop();
  return 0;
}

}  // namespace

extern "C" void* __wrap_malloc(std::size_t bytes) {
  if (refused_size != 0 && bytes == refused_size) {
    refused_size = 0;
    note("refused " + std::to_string(bytes));
    return nullptr;
  }
  return __real_malloc(bytes);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
