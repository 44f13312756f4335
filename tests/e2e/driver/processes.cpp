#include "processes.h"

namespace e2e {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds exit_limit{10000};

struct WindowSearch {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_window(HWND w, LPARAM context) {
  auto& s = *reinterpret_cast<WindowSearch*>(context);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == s.process && IsWindowVisible(w)) s.found.push_back(w);
  return TRUE;
}

BOOL CALLBACK collect_child(HWND w, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(w);
  return TRUE;
}

}  // namespace

Process::Process(const std::wstring& exe, Report& report, const std::wstring& arguments) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring command_line = L"\"" + exe + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info))
    report.abort("CreateProcess " + utf8(exe) + " failed: error " + std::to_string(GetLastError()));
  process_ = Handle(info.hProcess);
  Handle thread(info.hThread);
  id_ = info.dwProcessId;
}

Process::~Process() {
  if (!wait_exit(milliseconds(0))) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

std::optional<DWORD> Process::wait_exit(milliseconds limit) {
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

std::vector<HWND> windows_of(DWORD process) {
  WindowSearch search{process, {}};
  EnumWindows(&collect_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> children_of(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, &collect_child, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string describe_windows(DWORD process) {
  std::string out;
  for (HWND w : windows_of(process)) {
    out += (out.empty() ? "" : ", ") + utf8(class_of(w)) + " " + quoted(caption_of(w));
    for (HWND c : children_of(w))
      if (class_of(c) == L"Static" && !caption_of(c).empty())
        out += " with " + quoted(caption_of(c));
  }
  return out.empty() ? "no visible window" : out;
}

HWND find_message_box(DWORD process, milliseconds limit) {
  HWND box = nullptr;
  wait_until(
      [&] {
        for (HWND w : windows_of(process))
          if (class_of(w) == L"#32770") {
            box = w;
            return true;
          }
        return false;
      },
      limit);
  return box;
}

MessageBoxContent read_message_box(HWND box) {
  MessageBoxContent shown;
  for (HWND c : children_of(box)) {
    const std::wstring cls = class_of(c);
    if (cls == L"Static" && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON &&
        !caption_of(c).empty()) {
      shown.text = caption_of(c);
      ++shown.texts;
    }
    if (cls == L"Button" && IsWindowVisible(c)) {
      ++shown.buttons;
      if (GetDlgCtrlID(c) == IDOK) shown.ok = c;
    }
  }
  return shown;
}

std::optional<DWORD> close_message_box_with_enter(HWND box, const MessageBoxContent& shown,
                                                  Process& process, Report& report) {
  wait_until(
      [&] {
        if (GetForegroundWindow() == box) return true;
        SetForegroundWindow(box);
        return GetForegroundWindow() == box;
      },
      short_wait);
  press(VK_RETURN);
  std::optional<DWORD> code = process.wait_exit(exit_limit);
  if (!code && IsWindow(box) && shown.ok != nullptr) {
    report.check(false, "Enter on the message box", "closes it",
                 "the box is still up; clicking OK");
    click(centre_of(shown.ok));
    code = process.wait_exit(exit_limit);
  }
  if (!code)
    report.check(false, "process end after the message box", "exit within 10 s",
                 "still running: " + describe_windows(process.id()));
  return code;
}

}  // namespace e2e
