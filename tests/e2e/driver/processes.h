// Programs that may never show the calculator's window: a process started with a command line,
// its visible top-level windows and the message box it shows, read through the documented API.
//
//     e2e::Process process(L"Z:\\build\\quenvar_fault_window.exe", report);
//     const HWND box = e2e::find_message_box(process.id(), std::chrono::seconds(20));
//     const e2e::MessageBoxContent shown = e2e::read_message_box(box);  // text, buttons, OK
//     const auto code = e2e::close_message_box_with_enter(box, shown, process, report);
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "automation.h"
#include "report.h"

namespace e2e {

// A started process; ended by the destructor if it still runs, so that a failed scenario leaves
// nothing behind.
class Process {
 public:
  // Runs `exe` with the command line "exe" arguments; aborts the report when it cannot start.
  Process(const std::wstring& exe, Report& report, const std::wstring& arguments = L"");
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  DWORD id() const noexcept { return id_; }

  // Waits (bounded) for the end; its exit code, or nothing when it still runs.
  std::optional<DWORD> wait_exit(std::chrono::milliseconds limit);

 private:
  Handle process_;
  DWORD id_ = 0;
};

// The visible top-level windows of a process, and a window's children.
std::vector<HWND> windows_of(DWORD process);
std::vector<HWND> children_of(HWND parent);

// What a person would see of the process, for a failure message.
std::string describe_windows(DWORD process);

// The process's message box (a dialog of class "#32770"), waited for; nullptr after `limit`.
HWND find_message_box(DWORD process, std::chrono::milliseconds limit);

// What a message box shows: the text of its non-empty text controls (`texts` of them; the last
// one's text), its visible buttons and the OK button among them (nullptr when there is none).
struct MessageBoxContent {
  std::wstring text;
  int texts = 0;
  int buttons = 0;
  HWND ok = nullptr;
};
MessageBoxContent read_message_box(HWND box);

// Brings the box to the front and presses Enter, as a user would, and waits (bounded) for the
// process to end. When the box stays up, that is reported and OK is clicked instead. The exit
// code, or nothing when the process still runs (also reported).
std::optional<DWORD> close_message_box_with_enter(HWND box, const MessageBoxContent& shown,
                                                  Process& process, Report& report);

}  // namespace e2e
