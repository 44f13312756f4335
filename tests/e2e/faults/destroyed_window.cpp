// A test-only program whose window's created event destroys the window, before the window is
// shown and before the message loop runs. The loop must then return at once and the program end
// normally: the exit list runs (one line in the log) and the exit code is 0.
#include <windows.h>

#include "finaliser_log.h"
#include "ui/form_types.h"
#include "ui/layer.h"
#include "ui/win32/form_window.h"
#include "ui/win32/program.h"

namespace {

constexpr int window_id = 1;

void on_created() {
  ui::win32::FormWindow* window = ui::win32::FormWindow::find(window_id);
  if (window != nullptr) DestroyWindow(window->hwnd());
}

constexpr ui::ControlRecord controls[] = {
    {.kind = ui::Kind::edit_box, .name = "编辑框1", .left = 8, .top = 8, .width = 200,
     .height = 21, .text = "10000", .tab_stop = true},
};
constexpr ui::EventBinding window_events[] = {{.event = ui::Event::created, .plain = &on_created}};

constexpr ui::WindowRecord window = {
    .id = window_id, .left = 0, .top = 0, .width = 240, .height = 100,
    .properties = {.title = "Quenvar"}, .controls = controls, .events = window_events};

int start() {
  faults::prepare();
  ui::load_window(window);
  ui::run_message_loop();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
