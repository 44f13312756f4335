// Driving Quenvar.exe from outside, as a user would.
//
// App starts the program with CreateProcessW, waits for it with WaitForInputIdle and finds its
// window with FindWindowW (class "WTWindow", title "Quenvar", owned by the started process).
// Input goes through SendInput only, after SetForegroundWindow: key presses, characters as
// KEYEVENTF_UNICODE events (so full-width digits arrive as the characters a user's input method
// would type) and mouse clicks at screen points. State is read back through the documented API:
// captions with GetWindowTextW, edit contents with WM_GETTEXT (GetWindowTextW does not read the
// contents of another process's edit control, only its caption), the focus with
// GetGUIThreadInfo, places with GetWindowRect, the exit code with GetExitCodeProcess.
//
// Every wait is bounded: wait_until() polls a condition every 10 ms for at most the given time,
// so that a hung or crashed program shows as a failed check, never as a hung driver.
//
//     e2e::App app(L"Z:\\build\\src\\app\\Quenvar.exe", report);
//     HWND amount = app.control_at(88, 16);
//     e2e::click(e2e::centre_of(amount));
//     e2e::select_all_and_type(L"36500");
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "report.h"

namespace e2e {

// Closes a kernel handle it owns.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) noexcept : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : h_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept;
  ~Handle() { reset(); }
  HANDLE get() const noexcept { return h_; }
  HANDLE release() noexcept;
  void reset() noexcept;

 private:
  HANDLE h_ = nullptr;
};

// Polls `condition` every 10 ms until it holds or `limit` has passed; true when it held.
template <class Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

inline constexpr std::chrono::milliseconds short_wait{5000};

class App {
 public:
  // Starts the program and waits (bounded) until its window is shown; aborts the report if not.
  App(const std::wstring& exe, Report& report);
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  // Ends the program if it is still running, so that a failed scenario leaves nothing behind.
  ~App();

  HWND window() const noexcept { return window_; }
  DWORD thread_id() const noexcept { return thread_id_; }

  // The child of the window whose outer top-left corner is at (left, top) of the client area,
  // or nullptr.
  HWND control_at(int left, int top) const;

  // The window that has the keyboard focus in the program's thread, or nullptr.
  HWND focus() const;

  // Waits (bounded) for the process to end; its exit code, or nothing when it still runs.
  std::optional<DWORD> wait_exit(std::chrono::milliseconds limit);
  bool running() const;

  // Checks that the process ends within 10 s with exit code 0, after `how` ("Esc").
  void expect_exit_code_0(const std::string& how);

  // Brings the window to the front, presses Esc, and checks the end as expect_exit_code_0 does.
  void close_with_escape();

  // Brings the window to the foreground (bounded wait); false when it did not get there.
  bool bring_to_front() const;

 private:
  Report& report_;
  Handle process_;
  DWORD process_id_ = 0;
  DWORD thread_id_ = 0;
  HWND window_ = nullptr;
};

// A control's outer rectangle relative to its parent's client area.
RECT client_rect_of(HWND control);
POINT centre_of(HWND control);

// The caption (GetWindowTextW) and the class name.
std::wstring caption_of(HWND window);
std::wstring class_of(HWND window);
// An edit box's content through WM_GETTEXT, bounded by a send timeout. Empty on timeout.
std::wstring content_of(HWND edit);
// The content's length (WM_GETTEXTLENGTH), -1 on timeout.
long long content_length_of(HWND edit);
// True when the window's thread answers a message within the limit.
bool responds(HWND window, std::chrono::milliseconds limit);

// Keyboard through SendInput.
void press(WORD vk);                      // down and up
void press_with(WORD modifier, WORD vk);  // modifier down, vk down and up, modifier up
void type(std::wstring_view text);        // each character as a KEYEVENTF_UNICODE press
// Selects the whole line of the focused edit box as a user would: End, then Shift+Home (the edit
// control of the Windows versions this program targets has no Ctrl+A).
void select_all();
void select_all_and_type(std::wstring_view text);  // select_all(), the text (Delete if empty)

// Mouse through SendInput: moves the pointer to the screen point, then presses and releases the
// left button.
void move_pointer(POINT screen);
void click(POINT screen);

// One mouse event for SendInput at a screen point, with the button flags given (0 for a move
// alone, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTUP, ...). Every event carries the place: under X
// the pointer's moves come back as motion events, and a press without coordinates could land
// where such a late event has put the pointer.
//     std::vector<INPUT> drag{e2e::pointer_event(from, MOUSEEVENTF_LEFTDOWN),
//                             e2e::pointer_event(to, MOUSEEVENTF_LEFTUP)};
INPUT pointer_event(POINT screen, DWORD buttons);

}  // namespace e2e
