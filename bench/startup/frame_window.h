// The calculator's frame with the yardstick's two controls, shared by the start-up yardsticks
// (empty_window.cpp, plain_calculator.cpp) and the probe (probe.cpp) so that they time exactly
// the same window: a class with the program's class styles, cursor and a button-face background
// (or another one); a top-level window
// of the program's styles (fixed caption frame, system menu, minimize box) and outer size
// (227 x 255), centred on the screen; one EDIT and one BUTTON; and the message loop.
//
//   if (!startup_bench::register_class(instance, L"Name", &startup_bench::quit_on_destroy)) ...
//   const HWND hwnd = startup_bench::create_frame(instance, L"Name");   // nullptr on failure
//   if (!startup_bench::create_edit_and_button(hwnd, instance)) ...
//   ShowWindow(hwnd, SW_SHOWNORMAL); UpdateWindow(hwnd);
//   return startup_bench::run_message_loop();   // WM_QUIT's code, or 1 when GetMessage fails
#ifndef QUENVAR_BENCH_STARTUP_FRAME_WINDOW_H
#define QUENVAR_BENCH_STARTUP_FRAME_WINDOW_H

#include <windows.h>

namespace startup_bench {

constexpr int window_width = 227;
constexpr int window_height = 255;

// A procedure for windows that keep no state: destroying the window ends the message loop.
inline LRESULT CALLBACK quit_on_destroy(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

inline bool register_class(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                           HBRUSH background = reinterpret_cast<HBRUSH>(
                               static_cast<INT_PTR>(COLOR_BTNFACE + 1))) noexcept {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

// The window titled "Quenvar", not yet shown.
inline HWND create_frame(HINSTANCE instance, const wchar_t* class_name) noexcept {
  const DWORD style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - window_width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - window_height) / 2;
  return CreateWindowExW(0, class_name, L"Quenvar", style, left, top, window_width, window_height,
                         nullptr, nullptr, instance, nullptr);
}

// The yardstick's two controls, at the places of Quenvar.exe's first edit box and its button, with
// the DEFAULT_GUI_FONT: the first controls of common controls 6, which load their theme.
inline bool create_edit_and_button(HWND parent, HINSTANCE instance) noexcept {
  const HWND edit =
      CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"10000",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL, 88, 16,
                      104, 24, parent, nullptr, instance, nullptr);
  const HWND button =
      CreateWindowExW(0, L"BUTTON", L"Calculate",
                      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON, 16, 176,
                      184, 24, parent, nullptr, instance, nullptr);
  if (edit == nullptr || button == nullptr) return false;
  // Borrowed: stock objects are never deleted.
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(edit, WM_SETFONT, font, FALSE);
  SendMessageW(button, WM_SETFONT, font, FALSE);
  return true;
}

inline int run_message_loop() noexcept {
  MSG msg{};
  BOOL got = 0;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace startup_bench

#endif  // QUENVAR_BENCH_STARTUP_FRAME_WINDOW_H
