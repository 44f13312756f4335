// Test-only programs whose edit box refuses its text: the window holds 编辑框1 with "12345",
// whose procedure is then wrapped so that WM_GETTEXT copies nothing (quenvar_fault_text_read)
// or WM_SETTEXT fails (quenvar_fault_text_write). Reading the box must not give an empty text
// (a 0 for the handler), writing it must not leave the old text: either is the layer's memory
// failure, its fatal-error report with the bytes asked for ((5 + 1) x 2 = 12 for reading the
// five characters, (7 + 1) x 2 = 16 for writing "1234567"), no exit routine, exit code -1.
#include <windows.h>

#include "fault_window.h"
#include "ui/form_types.h"
#include "ui/layer.h"
#include "ui/win32/form_window.h"
#include "ui/win32/program.h"

#if !defined(QUENVAR_FAULT_READ) && !defined(QUENVAR_FAULT_WRITE)
#error "build with QUENVAR_FAULT_READ or QUENVAR_FAULT_WRITE"
#endif

namespace {

constexpr ui::ControlRecord controls[] = {faults::edit_box("12345")};
constexpr ui::WindowRecord window = faults::window_record(controls, {}, "Quenvar text failure");

WNDPROC layer_procedure = nullptr;  // the layer's own procedure of the box, under this one

LRESULT CALLBACK refusing_box(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
#if defined(QUENVAR_FAULT_READ)
  if (message == WM_GETTEXT) return 0;  // nothing copied, while the length says 5
#else
  if (message == WM_SETTEXT) return FALSE;
#endif
  return CallWindowProcW(layer_procedure, hwnd, message, wparam, lparam);
}

int start() {
  faults::prepare();
  ui::load_window(window);
  const HWND box = ui::win32::FormWindow::find(1)->control("编辑框1")->hwnd();
  layer_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&refusing_box)));
#if defined(QUENVAR_FAULT_READ)
  char* text = ui::read_control_text({1, "编辑框1"});
  ui::release_text(text);
#else
  ui::write_control_text({1, "编辑框1"}, "1234567");
#endif
  // Not reached when the layer reports the failure as it must.
  ui::run_message_loop();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
