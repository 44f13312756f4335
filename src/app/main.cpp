// The Windows program: the entry point and the start routine.
//
// The start routine prepares the user-interface layer, puts the floating-point unit into its
// initial state (extended precision, round to nearest, every exception masked: control word
// 037F), registers the program's finaliser, builds the calculator window and runs the message
// loop. The layer then runs the exit list and ends the process with the quit message's code:
// 0 after the window has been closed, -1 after a fatal-error report.
#include <windows.h>

#include <cstdlib>

#include "form/calculator_form.h"
#include "ui/layer.h"
#include "ui/win32/program.h"

namespace app {
namespace {

// The program's own initialiser and finaliser: nothing to prepare, nothing to tidy up.
void initialise_program() noexcept {}
void finalise_program() noexcept {}

// The runtime's start-up code leaves the unit in 53-bit precision; every handler runs in the
// extended format instead. fninit sets control word 037F and clears the exception flags.
void reset_floating_point_unit() noexcept {
#if defined(__i386__)
  __asm__ __volatile__("fninit");
#endif
}

int start() {
  ui::init_ui_layer();
  reset_floating_point_unit();
  initialise_program();
  ui::register_exit_routine(&finalise_program);
  ui::load_window(form::calculator_form());
  ui::run_message_loop();
  return 0;
}

}  // namespace
}  // namespace app

// The C++ runtime's default terminate handler writes the demangled type of an uncaught exception
// to the standard error stream, which a GUI program does not have, and brings the whole
// demangler into the program with it. Nothing here throws; should the runtime ever end the
// program this way, it ends at once.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&app::start); }
