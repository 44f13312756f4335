// The yardstick for Quenvar.exe's start-up: the least a Win32 program does to show a window of
// the calculator's frame and size. It registers a class, creates the window with the same styles
// (fixed caption frame, system menu, minimize box) and outer size (227 x 255, centred), shows it
// and runs the message loop. No manifest, no icon, no controls, no OLE: whatever Quenvar.exe
// takes beyond this program's time is its own start-up work.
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
  ShowWindow(hwnd, SW_SHOWNORMAL);  // as Quenvar.exe shows its window
  UpdateWindow(hwnd);
  return run_message_loop();
}

}  // namespace
}  // namespace startup_bench

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return startup_bench::run(instance);
}
