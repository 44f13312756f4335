#pragma once
// What the tests of real windows share: whether there is a window system, the thread's key state,
// the messages waiting, a window's text, a window loaded for one test.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ui/layer.h"
#include "ui/win32/form_window.h"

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

// A window loaded from a form description for one test, destroyed after it with every key up.
class LoadedWindow : public ::testing::Test {
 protected:
  void load(const ui::WindowRecord& record) {
    ui::load_window(record);
    window = ui::win32::FormWindow::find(record.id);
    ASSERT_NE(window, nullptr);
    hwnd = window->hwnd();
  }
  void TearDown() override {
    if (hwnd != nullptr && IsWindow(hwnd)) DestroyWindow(hwnd);
    pump();
    hold_keys(false, false, false);
  }

  ui::win32::FormWindow* window = nullptr;
  HWND hwnd = nullptr;
};

}  // namespace win32_tests
