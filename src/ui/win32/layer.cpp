// The Win32 layer's operations of ui/layer.h on windows, controls and the shell. (Those of the
// process's life are in program.cpp; release_text is every layer's, ui/core/texts.cpp.)
#include "ui/layer.h"

#include <windows.h>

#include "ui/core/report.h"
#include "ui/win32/announce.h"
#include "ui/win32/encoding.h"
#include "ui/win32/form_window.h"
#include "ui/win32/program.h"
#include "ui/win32/shell_open.h"

namespace ui {
namespace {

// The control behind a reference; the layer's two messages for a window that was never loaded
// and for one (or a control) that no longer exists. The program's own handlers run only while
// the calculator window and all its controls exist, so neither arises in Quenvar.exe; the test
// programs reach both.
const win32::Control& control_of(ControlRef ref) noexcept {
  const win32::FormWindow* window = win32::FormWindow::find(ref.window);
  if (window == nullptr) win32::fatal_report(0, core::window_not_loaded);
  const win32::Control* control = window->control(ref.control);
  if (control == nullptr || !IsWindow(control->hwnd())) {
    win32::fatal_report(0, core::control_not_loaded);
  }
  return *control;
}

HWND control_window(ControlRef ref) noexcept { return control_of(ref).hwnd(); }

}  // namespace

void load_window(const WindowRecord& window) { win32::FormWindow::load(window); }

// A text that cannot be read or written is the layer's memory failure, reported with the bytes
// asked for (the UTF-16 text and its terminator): a box that reads as empty would give the
// handler a 0, and a result left unwritten would leave the last one on the screen.
char* read_control_text(ControlRef control) {
  const HWND hwnd = control_window(control);
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return nullptr;  // the empty box
  const std::size_t bytes = (static_cast<std::size_t>(length) + 1) * sizeof(wchar_t);
  win32::Utf16 text = win32::Utf16::with_length(static_cast<std::size_t>(length));
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  if (got <= 0) win32::out_of_memory(bytes);  // the length said it was not empty
  return win32::narrow(text.get(), static_cast<std::size_t>(got));
}

void write_control_text(ControlRef control, const char* text) {
  const win32::Control& box = control_of(control);
  const win32::Utf16 wide = win32::widen(text);
  if (!SetWindowTextW(box.hwnd(), wide.get()))
    win32::out_of_memory((wide.size() + 1) * sizeof(wchar_t));
  // A screen reader hears of the new value (ui/win32/announce.h).
  win32::text_written(box.hwnd(), box.record(), wide.get(), wide.size());
}

void open_address(const char* address) {
  // The layer's own copy of the address, in the shell's encoding.
  const win32::Utf16 file = win32::widen(address);
  if (file.size() == 0) return;  // nothing to open: "open" on "" would show a folder
  const HWND owner = FindWindowExW(nullptr, nullptr, nullptr, L"Microsoft Internet Explorer");
  win32::shell_open(owner, file.get());
}

void fatal_error(const char* message) { win32::fatal_report(0, message); }

}  // namespace ui
