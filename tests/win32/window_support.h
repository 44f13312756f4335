#pragma once
// What the tests of real windows share: whether there is a window system, the thread's key state,
// the messages waiting, a window's text.
#include <windows.h>

#include <string>

namespace win32_tests {

// Whether windows can be made at all (a window system is there).
inline bool have_display() {
  static const bool have = [] {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) return false;
    DestroyWindow(probe);
    return true;
  }();
  return have;
}

// Sets or clears the thread's Ctrl, Shift and Alt, as GetKeyState reports them.
inline void hold_keys(bool ctrl, bool shift, bool alt) {
  BYTE state[256]{};
  GetKeyboardState(state);
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  state[VK_SHIFT] = shift ? 0x80 : 0;
  state[VK_MENU] = alt ? 0x80 : 0;
  SetKeyboardState(state);
}

// Dispatches every message waiting for the thread.
inline void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline std::wstring text_of(HWND hwnd) {
  wchar_t text[256]{};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

}  // namespace win32_tests
