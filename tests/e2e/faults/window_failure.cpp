// A test-only program whose start-up window cannot be created: its record holds, among its
// controls, a record of the kind "window", which the layer cannot make as a control. The window
// itself exists by then; the layer must take it down again, show its fatal-error report
// ("载入启动窗口失败"), run no exit routine and end with -1.
#include <windows.h>

#include "fault_window.h"
#include "ui/form_types.h"
#include "ui/win32/program.h"

namespace {

constexpr ui::ControlRecord controls[] = {
    faults::edit_box("10000"),
    {.kind = ui::Kind::window,
     .name = "窗口2",
     .left = 8,
     .top = 40,
     .width = 100,
     .height = 40,
     .text = nullptr},
};
constexpr ui::WindowRecord window = faults::window_record(controls);

int start() { return faults::load_and_run(window); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
