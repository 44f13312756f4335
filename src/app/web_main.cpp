// The page's program: the start routine of the calculator in the browser, exported to the
// page's script, which calls it once the module is ready.
//
// It runs the Windows program's start-up in the same order: the layer is prepared, the
// program's finaliser registered, the calculator window built from the form description (its
// created event raised, then shown) and the message loop entered, which in the page returns at
// once: the browser runs the loop and hands every event to the layer. The floating-point unit
// needs no reset: the arithmetic is the portable emulation of the extended format.
#include <cstdint>

#include "form/calculator_form.h"
#include "ui/layer.h"

namespace app {
namespace {

// The program's own initialiser and finaliser: nothing to prepare, nothing to tidy up.
void initialise_program() noexcept {}
void finalise_program() noexcept {}

}  // namespace
}  // namespace app

extern "C" __attribute__((export_name("quenvar_main"))) std::int32_t quenvar_main() {
  ui::init_ui_layer();
  app::initialise_program();
  ui::register_exit_routine(&app::finalise_program);
  ui::load_window(form::calculator_form());
  ui::run_message_loop();
  return 0;
}
