// The yardstick for Quenvar.exe's start-up: the least a Win32 program of its kind does to show a
// window of the calculator's frame and size. It carries Quenvar.exe's manifest (common controls
// 6, so that the system loads the same side-by-side libraries and visual styles), registers a
// class, creates the window with the same styles (fixed caption frame, system menu, minimize
// box) and outer size (227 x 255, centred), one EDIT and one BUTTON in it with the
// DEFAULT_GUI_FONT (the first controls of common controls 6 load their theme), shows it and
// runs the message loop. No icon, no OLE, no other controls: whatever Quenvar.exe takes beyond
// this program's time is its own start-up work, not the price of being a windowed program with
// the manifest.
//
// Closing it (WM_CLOSE, as the start-up launcher does) destroys the window; the loop then ends
// and the process exits with code 0.
#include <windows.h>

#include "frame_window.h"

namespace startup_bench {
namespace {

constexpr wchar_t class_name[] = L"QuenvarEmptyWindow";

// The window keeps no state of its own, so there is no object to find: quit_on_destroy is its
// whole procedure.
int run(HINSTANCE instance) noexcept {
  if (!register_class(instance, class_name, &quit_on_destroy)) return 1;
  const HWND hwnd = create_frame(instance, class_name);
  if (hwnd == nullptr) return 1;
  if (!create_edit_and_button(hwnd, instance)) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);  // as Quenvar.exe shows its window
  UpdateWindow(hwnd);
  return run_message_loop();
}

}  // namespace
}  // namespace startup_bench

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return startup_bench::run(instance);
}
