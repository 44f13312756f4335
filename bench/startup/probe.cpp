// A diagnostic companion of the yardstick (empty_window.cpp): the same window with its EDIT and
// BUTTON, plus whichever of Quenvar.exe's further start-up steps its command line names, so that
// the start-up benchmark can tell what each step costs under Wine.
//
//   quenvar_startup_probe.exe [ole] [shell32] [controls] [icon]
//     ole       OleInitialize before the window, OleUninitialize after the loop
//     shell32   load shell32.dll (the library of the website link's request)
//     controls  Quenvar.exe's nine other controls: four edit boxes and five labels of a class of
//               our own, with the DEFAULT_GUI_FONT, created hidden and shown before the window
//     icon      large and small "DEFAULT_ICON" from the resources, set with WM_SETICON
//
// Two builds: quenvar_startup_probe.exe has no resources (no manifest: the controls are the
// system's first ones, unthemed); quenvar_startup_probe_res.exe carries Quenvar.exe's resources
// (its manifest asks for common controls 6, and the icon group), as the yardstick carries the
// manifest.
#include <windows.h>

#include <cstring>

#include "frame_window.h"

namespace startup_bench {
namespace {

constexpr wchar_t class_name[] = L"QuenvarStartupProbe";
constexpr wchar_t label_class[] = L"QuenvarStartupProbeLabel";

struct Steps {
  bool ole = false;
  bool shell32 = false;
  bool controls = false;
  bool icon = false;
};

bool has_word(const char* line, const char* word) noexcept {
  const std::size_t length = std::strlen(word);
  for (const char* p = std::strstr(line, word); p != nullptr; p = std::strstr(p + 1, word)) {
    const bool starts = p == line || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

LRESULT CALLBACK label_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      const HDC dc = BeginPaint(hwnd, &ps);
      wchar_t text[32];
      GetWindowTextW(hwnd, text, 32);
      RECT r{};
      GetClientRect(hwnd, &r);
      SetBkMode(dc, TRANSPARENT);
      // Borrowed: stock objects are never deleted.
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

void create_controls(HWND parent, HINSTANCE instance) noexcept {
  struct Child {
    const wchar_t* window_class;
    const wchar_t* text;
    DWORD style;
    DWORD ex_style;
    int left, top, width, height;
  };
  const DWORD edit = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD label = WS_CHILD | WS_CLIPSIBLINGS;
  const Child children[] = {
      {L"EDIT", L"7", edit, WS_EX_CLIENTEDGE, 88, 56, 104, 24},
      {L"EDIT", L"8", edit, WS_EX_CLIENTEDGE, 88, 96, 104, 24},
      {L"EDIT", L"", edit, WS_EX_CLIENTEDGE, 216, 304, 248, 112},
      {L"EDIT", L"", edit, WS_EX_CLIENTEDGE, 88, 136, 104, 24},
      {label_class, L"Amount", label, WS_EX_TRANSPARENT, 8, 16, 48, 24},
      {label_class, L"Days", label, WS_EX_TRANSPARENT, 8, 56, 56, 24},
      {label_class, L"Rate", label, WS_EX_TRANSPARENT, 8, 96, 56, 24},
      {label_class, L"Return", label, WS_EX_TRANSPARENT, 8, 136, 56, 24},
      {label_class, L"More", label, WS_EX_TRANSPARENT, 120, 208, 56, 16},
  };
  HWND made[sizeof children / sizeof children[0]] = {};
  int count = 0;
  for (const Child& c : children) {
    const HWND hwnd = CreateWindowExW(c.ex_style, c.window_class, c.text, c.style, c.left, c.top,
                                      c.width, c.height, parent, nullptr, instance, nullptr);
    if (hwnd == nullptr) continue;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    made[count++] = hwnd;
  }
  for (int i = 0; i < count; ++i) ShowWindow(made[i], SW_SHOWNA);
}

int run(HINSTANCE instance, const char* command_line) noexcept {
  Steps steps;
  steps.ole = has_word(command_line, "ole");
  steps.shell32 = has_word(command_line, "shell32");
  steps.controls = has_word(command_line, "controls");
  steps.icon = has_word(command_line, "icon");

  // Loaded by name rather than imported, so that a run without the step loads nothing of it;
  // the modules stay loaded until the process ends, as imports would.
  if (steps.shell32 && LoadLibraryW(L"shell32.dll") == nullptr) return 1;
  using OleInitializeFn = HRESULT(WINAPI*)(LPVOID);
  using OleUninitializeFn = void(WINAPI*)();
  OleUninitializeFn ole_uninitialize = nullptr;
  if (steps.ole) {
    const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    if (ole32 == nullptr) return 1;
    const auto initialize = reinterpret_cast<OleInitializeFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(ole32, "OleInitialize")));
    ole_uninitialize = reinterpret_cast<OleUninitializeFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(ole32, "OleUninitialize")));
    if (initialize == nullptr || ole_uninitialize == nullptr) return 1;
    if (FAILED(initialize(nullptr))) ole_uninitialize = nullptr;
  }
  if (!register_class(instance, class_name, &quit_on_destroy)) return 1;
  if (steps.controls && !register_class(instance, label_class, &label_proc)) return 1;

  const HWND hwnd = create_frame(instance, class_name);
  if (hwnd == nullptr) return 1;
  HICON big = nullptr, small = nullptr;
  if (steps.icon) {
    big = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 32, 32, 0));
    small = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, 16, 16, 0));
    if (big != nullptr) SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (small != nullptr)
      SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  if (!create_edit_and_button(hwnd, instance)) return 1;
  if (steps.controls) create_controls(hwnd, instance);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);

  const int code = run_message_loop();
  if (big != nullptr) DestroyIcon(big);
  if (small != nullptr) DestroyIcon(small);
  if (ole_uninitialize != nullptr) ole_uninitialize();
  return code;
}

}  // namespace
}  // namespace startup_bench

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  return startup_bench::run(instance, command_line != nullptr ? command_line : "");
}
