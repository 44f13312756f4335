// A test-only program whose start-up window cannot be created: its record holds, among its
// controls, a record of the kind "window", which the layer cannot make as a control. The window
// itself exists by then; the layer must take it down again, show its fatal-error report
// ("载入启动窗口失败"), run no exit routine and end with -1.
#include <windows.h>

#include "finaliser_log.h"
#include "ui/form_types.h"
#include "ui/layer.h"
#include "ui/win32/program.h"

namespace {

constexpr ui::ControlRecord controls[] = {
    {.kind = ui::Kind::edit_box, .name = "编辑框1", .left = 8, .top = 8, .width = 200,
     .height = 21, .text = "10000", .tab_stop = true},
    {.kind = ui::Kind::window, .name = "窗口2", .left = 8, .top = 40, .width = 100, .height = 40,
     .text = nullptr},
};

constexpr ui::WindowRecord window = {
    .id = 1, .left = 0, .top = 0, .width = 240, .height = 100,
    .properties = {.title = "Quenvar"}, .controls = controls};

int start() {
  faults::prepare();
  ui::load_window(window);
  ui::run_message_loop();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
