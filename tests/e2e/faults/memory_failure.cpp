// A test-only program whose text heap cannot supply 1000 bytes. Its window holds an edit box
// with 999 characters; reading that text back through the layer asks the text heap for 1000
// bytes (the text and its terminator), and the malloc under the text heap (wrapped at link time
// with --wrap=malloc) refuses exactly that request once the window is up. The layer must then
// show its fatal-error report for 1000 bytes, run no exit routine and end with -1.
#include <windows.h>

#include <cstddef>
#include <cstdlib>

#include "fault_window.h"
#include "ui/form_types.h"
#include "ui/layer.h"
#include "ui/win32/program.h"

extern "C" void* __real_malloc(std::size_t bytes);

namespace {

bool refuse_1000_bytes = false;

constexpr char long_text[] =
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000";
static_assert(sizeof long_text == 1000, "999 characters and the terminator");

constexpr ui::ControlRecord controls[] = {faults::edit_box(long_text)};
constexpr ui::WindowRecord window = faults::window_record(controls, {}, "Quenvar memory failure");

int start() {
  faults::prepare();
  ui::load_window(window);
  refuse_1000_bytes = true;
  char* text = ui::read_control_text({1, "编辑框1"});
  // Not reached when the layer reports the failure as it must.
  ui::release_text(text);
  return 0;
}

}  // namespace

extern "C" void* __wrap_malloc(std::size_t bytes) {
  if (refuse_1000_bytes && bytes == 1000) return nullptr;
  return __real_malloc(bytes);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
