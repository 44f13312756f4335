// The yardstick for Quenvar.exe's start-up: the least a Win32 program does to show a window of
// the calculator's frame and size. It registers a class, creates the window with the same styles
// (fixed caption frame, system menu, minimize box) and outer size (227 x 255, centred), shows it
// and runs the message loop. No manifest, no icon, no controls, no OLE: whatever Quenvar.exe
// takes beyond this program's time is its own start-up work.
//
// Closing it (WM_CLOSE, as the start-up launcher does) destroys the window; the loop then ends
// and the process exits with code 0.
#include <windows.h>

namespace startup_bench {
namespace {

constexpr wchar_t class_name[] = L"QuenvarEmptyWindow";
constexpr int window_width = 227;
constexpr int window_height = 255;

// One static procedure; the window keeps no state of its own, so there is no object to find.
LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

int run(HINSTANCE instance) noexcept {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = class_name;
  if (RegisterClassExW(&wc) == 0) return 1;

  const DWORD style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - window_width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - window_height) / 2;
  const HWND hwnd = CreateWindowExW(0, class_name, L"Quenvar", style, left, top, window_width,
                                    window_height, nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);  // as Quenvar.exe shows its window
  UpdateWindow(hwnd);

  MSG msg{};
  BOOL got = 0;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace
}  // namespace startup_bench

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return startup_bench::run(instance);
}
