// A test-only program whose window's created event destroys the window, before the window is
// shown and before the message loop runs. The loop must then return at once and the program end
// normally: the exit list runs (one line in the log) and the exit code is 0.
#include <windows.h>

#include "fault_window.h"
#include "ui/form_types.h"
#include "ui/win32/form_window.h"
#include "ui/win32/program.h"

namespace {

constexpr int window_id = 1;

void on_created() {
  ui::win32::FormWindow* window = ui::win32::FormWindow::find(window_id);
  if (window != nullptr) DestroyWindow(window->hwnd());
}

constexpr ui::ControlRecord controls[] = {faults::edit_box("10000")};
constexpr ui::EventBinding window_events[] = {ui::on_created(&on_created)};
constexpr ui::WindowRecord window =
    faults::window_record(controls, window_events, "Quenvar", window_id);

int start() { return faults::load_and_run(window); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ui::win32::run_program(&start); }
