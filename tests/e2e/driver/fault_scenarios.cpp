// Scenarios of the failure paths and of the end of the program, against the test-only programs
// of tests/e2e/faults/. Each sets QUENVAR_FAULT_LOG to the log path it is given (the programs'
// finaliser appends one line per run of the exit list), starts the program and checks:
//
//     fatal-report <program> out-of-memory|window|text-unreadable|text-unwritable <log>
//         the message box captioned "错误", its exact text, the error icon, one OK button and
//         no owner; Enter closes it; exit code -1 (0xFFFFFFFF); the finaliser did not run
//     normal-end <program> <log>
//         the program ends by itself with exit code 0, the finaliser ran once
//     close-finaliser <program> <log>
//         the calculator window closes with Esc, exit code 0, the finaliser ran exactly once
//     fault-path <program> <case> <log>
//         a case of quenvar_fault_paths (faults/fault_paths.cpp says what each makes fail): the
//         report as above, or the end the case must have, and the program's log line by line:
//         the notes of its stand-ins for system functions in order with the finaliser's line
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "automation.h"
#include "image.h"
#include "processes.h"
#include "report.h"
#include "scenarios.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds start_limit{20000};
constexpr milliseconds exit_limit{10000};

// ---- the finaliser's log ---------------------------------------------------------------------

// Points the started programs at a fresh log: they inherit the driver's environment.
void use_log(const std::wstring& path, Report& report) {
  DeleteFileW(path.c_str());
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    report.abort("cannot remove the old log " + utf8(path));
  SetEnvironmentVariableW(L"QUENVAR_FAULT_LOG", path.c_str());
}

// The number of "finaliser" lines in the log; 0 when there is no log.
long long finaliser_runs(const std::wstring& path) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return 0;
  }
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got != 0)
    content.append(buffer, got);
  long long lines = 0;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find("\r\n", at);
    if (end == std::string::npos) return -1;  // a line cut short
    const std::string line = content.substr(at, end - at);
    at = end + 2;
    if (line == "finaliser") {
      ++lines;
      continue;
    }
    // The notes of the program's stand-ins ("- ..."); anything else is a fault of its own.
    if (line.rfind("- ", 0) != 0) return -1;
  }
  return lines;
}

// Every line of the log, notes and the finaliser's alike; none when there is no log.
std::vector<std::string> log_lines(const std::wstring& path) {
  std::vector<std::string> lines;
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return lines;
  }
  std::string content;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got != 0)
    content.append(buffer, got);
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t end = content.find("\r\n", at);
    lines.push_back(content.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// ---- the error icon --------------------------------------------------------------------------

// The icon drawn as the system draws it, on the given background.
Image render_icon(LPCWSTR which, int width, int height, std::uint32_t background) {
  Image image;
  const HICON icon = LoadIconW(nullptr, which);  // shared system icon: never destroyed
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF back = RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF);
  const HBRUSH brush = CreateSolidBrush(back);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels[static_cast<std::size_t>(y * width + x)] = rgb_of(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return image;
}

long long distance(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return std::numeric_limits<long long>::max();
  long long sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift = 0; shift <= 16; shift += 8) {
      const int d = static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                    static_cast<int>((b.pixels[i] >> shift) & 0xFF);
      sum += d < 0 ? -d : d;
    }
  return sum;
}

// The box's icon, compared with the four standard message-box icons drawn here: it must be
// nearest to the error icon (and equal to it where the drawing is the same).
void check_error_icon(HWND box, Report& report) {
  HWND icon_control = nullptr;
  for (HWND c : children_of(box))
    if (class_of(c) == L"Static" && IsWindowVisible(c) &&
        (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      icon_control = c;
  if (!report.check(icon_control != nullptr, "icon of the message box", "a visible icon control",
                    "none"))
    return;
  RECT r{};
  GetWindowRect(icon_control, &r);
  const Image shown = capture_stable(r);
  const std::uint32_t background = shown.at(0, 0);  // the round icons leave their corners clear
  struct Candidate {
    LPCWSTR id;
    const char* name;
  };
  const Candidate candidates[] = {{IDI_ERROR, "error"},
                                  {IDI_WARNING, "warning"},
                                  {IDI_INFORMATION, "information"},
                                  {IDI_QUESTION, "question"}};
  const char* nearest = "none";
  long long best = std::numeric_limits<long long>::max();
  long long error_distance = -1;
  for (const Candidate& c : candidates) {
    const long long d = distance(shown, render_icon(c.id, shown.width, shown.height, background));
    if (c.id == IDI_ERROR) error_distance = d;
    if (d < best) {
      best = d;
      nearest = c.name;
    }
  }
  report.check(std::string(nearest) == "error", "icon of the message box", "the error icon",
               std::string("the ") + nearest + " icon (distance from the error icon " +
                   std::to_string(error_distance) + ")");
}

// ---- scenarios ---------------------------------------------------------------------------------

void expect_finaliser_runs(Report& report, const std::wstring& log, long long expected,
                           const std::string& when) {
  report.expect_int("finaliser runs " + when + " (lines in the log; -1: a foreign line)", expected,
                    finaliser_runs(log));
}

void expect_report(Process& process, const std::wstring& expected_text, Report& report);

}  // namespace

int fault_fatal_report(const std::wstring& exe, const Arguments& args) {
  const std::wstring kind = args.size() == 2 ? args[0] : L"";
  std::wstring expected_text;
  if (kind == L"out-of-memory")
    expected_text = L"运行时出错!\r\n\r\n错误信息：分配 1000 字节内存失败!\r\n";
  else if (kind == L"window")
    expected_text = L"运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n";
  else if (kind == L"text-unreadable")  // five characters and the terminator, in UTF-16
    expected_text = L"运行时出错!\r\n\r\n错误信息：分配 12 字节内存失败!\r\n";
  else if (kind == L"text-unwritable")  // "1234567" and the terminator, in UTF-16
    expected_text = L"运行时出错!\r\n\r\n错误信息：分配 16 字节内存失败!\r\n";
  Report report("fatal-report " + utf8(kind));
  if (expected_text.empty()) {
    report.abort(
        "usage: fatal-report <program> out-of-memory|window|text-unreadable|text-unwritable <log>");
  }
  const std::wstring& log = args[1];
  use_log(log, report);

  Process process(exe, report);
  expect_report(process, expected_text, report);
  expect_finaliser_runs(report, log, 0, "after the report");
  return report.finish();
}

namespace {

// The report on the screen as the user sees it: the box captioned "错误" with exactly
// `expected_text`, the error icon, one OK button and no owner; Enter closes it and the process
// ends with -1.
void expect_report(Process& process, const std::wstring& expected_text, Report& report) {
  report.step("the fatal-error report appears");
  const HWND box = find_message_box(process.id(), start_limit);
  if (box == nullptr) {
    const auto code = process.wait_exit(milliseconds(0));
    report.abort(
        code
            ? "the program ended with exit code " + std::to_string(*code) + " without a message box"
            : "no message box within 20 s; the program shows " + describe_windows(process.id()));
  }
  report.expect_text("caption of the message box", L"错误", caption_of(box));
  report.check(GetWindow(box, GW_OWNER) == nullptr, "owner of the message box", "none",
               "a window of class " + utf8(class_of(GetWindow(box, GW_OWNER))));

  const MessageBoxContent shown = read_message_box(box);
  report.expect_int("text controls of the message box", 1, shown.texts);
  report.expect_text("text of the message box", expected_text, shown.text);
  report.expect_int("buttons of the message box", 1, shown.buttons);
  report.check(shown.ok != nullptr, "button of the message box", "OK (IDOK)", "no OK button");
  check_error_icon(box, report);

  report.step("Enter closes the report");
  // The program must still be waiting for the box: nothing may end it before it is closed.
  report.check(!process.wait_exit(milliseconds(0)), "process while the report is up", "running",
               "ended");
  const std::optional<DWORD> code = close_message_box_with_enter(box, shown, process, report);
  if (code) report.expect_hex("exit code after the report", 0xFFFFFFFFul, *code);
}

}  // namespace

int fault_normal_end(const std::wstring& exe, const Arguments& args) {
  Report report("normal-end");
  if (args.size() != 1) report.abort("usage: normal-end <program> <log>");
  const std::wstring& log = args[0];
  use_log(log, report);
  Process process(exe, report);
  const std::optional<DWORD> code = process.wait_exit(start_limit);
  if (!code) {
    report.check(false, "process end without any input", "exit within 20 s",
                 "still running: " + describe_windows(process.id()));
  } else {
    report.expect_hex("exit code", 0, *code);
  }
  expect_finaliser_runs(report, log, 1, "at the end");
  return report.finish();
}

int fault_close_finaliser(const std::wstring& exe, const Arguments& args) {
  Report report("close-finaliser");
  if (args.size() != 1) report.abort("usage: close-finaliser <program> <log>");
  const std::wstring& log = args[0];
  use_log(log, report);
  App app(exe, report);
  expect_finaliser_runs(report, log, 0, "while the window is up");
  if (!app.bring_to_front()) report.abort("the window does not come to the foreground");
  press(VK_ESCAPE);
  const std::optional<DWORD> code = app.wait_exit(exit_limit);
  if (!code) {
    report.check(false, "process end after Esc", "exit within 10 s", "still running");
  } else {
    report.expect_hex("exit code after Esc", 0, *code);
  }
  expect_finaliser_runs(report, log, 1, "after Esc");
  return report.finish();
}

// ---- the failure paths of quenvar_fault_paths --------------------------------------------------

namespace {

// How a case of the program ends: with the report, which Enter closes (-1); by itself with -1
// and no box left to close; when its window is closed (0); by itself with 0.
enum class End { report, at_once, window_closed, by_itself };

struct PathCase {
  const wchar_t* name;
  End end;
  // The report's message (UTF-8); nullptr: "分配 N 字节内存失败!" with the N that the log's
  // first line ends with (the bytes refused, or the room a window needs). Unused where the case
  // shows no report.
  const char* message;
  // The log, line by line: "@BOX@" the note of the report's box, "@CWD@" and "@PROGRAM@" the
  // note of the current directory: the one the driver started the program in, or the program's.
  std::vector<std::string> log;
};

const std::vector<PathCase>& path_cases() {
  static const std::vector<PathCase> cases = {
      {L"window-not-loaded",
       End::report,
       "未载入欲访问窗口组件所在的窗口",
       {"@BOX@", "- OleUninitialize"}},
      {L"control-unknown", End::report, "指定窗口尚未载入", {"@BOX@", "- OleUninitialize"}},
      {L"control-destroyed", End::report, "指定窗口尚未载入", {"@BOX@", "- OleUninitialize"}},
      {L"window-destroyed",
       End::report,
       "未载入欲访问窗口组件所在的窗口",
       {"@BOX@", "- OleUninitialize"}},
      // The second failure ends the process while the first report's box is up: one box, and
      // nothing after it.
      {L"report-during-report", End::at_once, "未载入欲访问窗口组件所在的窗口", {"@BOX@"}},
      {L"box-fails",
       End::at_once,
       "未载入欲访问窗口组件所在的窗口",
       {"@BOX@", "- OleUninitialize"}},
      {L"exit-list-full", End::report, "分配 4 字节内存失败!", {"@BOX@", "- OleUninitialize"}},
      {L"null-exit-routine", End::report, "欲注册的退出例程为空", {"@BOX@", "- OleUninitialize"}},
      {L"new-fails",
       End::report,
       "分配 777 字节内存失败!",
       {"- refused 777", "@BOX@", "- OleUninitialize"}},
      {L"window-allocation", End::report, nullptr, {"- refused @N@", "@BOX@", "- OleUninitialize"}},
      {L"windows-full", End::report, nullptr, {"- windows full @N@", "@BOX@", "- OleUninitialize"}},
      {L"ole-fails",
       End::window_closed,
       nullptr,
       {"- OleInitialize fails", "- folder @PROGRAM@", "finaliser"}},
      {L"message-loop-fails",
       End::by_itself,
       nullptr,
       {"- folder @PROGRAM@", "- GetMessageW -1", "finaliser", "- OleUninitialize"}},
      {L"module-name-fails",
       End::window_closed,
       nullptr,
       {"- GetModuleFileNameW fails", "- folder @CWD@", "finaliser", "- OleUninitialize"}},
      {L"module-name-long",
       End::window_closed,
       nullptr,
       {"- GetModuleFileNameW 260", "- GetModuleFileNameW 520", "- GetModuleFileNameW 1040",
        "- GetModuleFileNameW 2080", "- GetModuleFileNameW 4160", "- GetModuleFileNameW 8320",
        "- GetModuleFileNameW 16640", "- GetModuleFileNameW 33280", "- folder @CWD@", "finaliser",
        "- OleUninitialize"}},
      {L"unwidenable",
       End::report,
       "分配 16 字节内存失败!",
       {"- MultiByteToWideChar fails", "@BOX@", "- OleUninitialize"}},
      {L"unnarrowable-measure",
       End::report,
       "分配 11 字节内存失败!",
       {"- WideCharToMultiByte fails measuring", "@BOX@", "- OleUninitialize"}},
      {L"unnarrowable-convert",
       End::report,
       "分配 6 字节内存失败!",
       {"- WideCharToMultiByte fails", "@BOX@", "- OleUninitialize"}},
      {L"dll-directory",
       End::window_closed,
       nullptr,
       {"- SetDllDirectoryW \"\"", "- folder @PROGRAM@", "finaliser", "- OleUninitialize"}},
      // Each request is made (SW_SHOWNORMAL, 1), fails and is forgotten; no report.
      {L"shell-fails",
       End::window_closed,
       nullptr,
       {"- folder @PROGRAM@", "- ShellExecuteW open http://www.example.com/ 1",
        "- ShellExecuteW open http://www.example.com/ 1", "finaliser", "- OleUninitialize"}},
  };
  return cases;
}

std::wstring wide(const std::string& text) {
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), units);
  return out;
}

std::string replaced(std::string text, const std::string& token, const std::string& by) {
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
    text.replace(at, token.size(), by), at += by.size();
  return text;
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A path of this machine as Wine's drive Z: shows it, without a separator at the end.
std::wstring folder_of(std::wstring path) {
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  const std::size_t cut = path.find_last_of(L'\\');
  return cut == std::wstring::npos ? path : path.substr(0, cut);
}

}  // namespace

int fault_path(const std::wstring& exe, const Arguments& args) {
  Report report("fault-path " + (args.empty() ? std::string() : utf8(args[0])));
  if (args.size() != 2) report.abort("usage: fault-path <program> <case> <log>");
  const PathCase* found = nullptr;
  for (const PathCase& c : path_cases())
    if (args[0] == c.name) found = &c;
  if (found == nullptr) report.abort("unknown case " + utf8(args[0]));
  const PathCase& c = *found;
  const std::wstring& log = args[1];
  use_log(log, report);
  // Started in the log's folder, which is not the program's, so that a current directory the
  // program leaves as it was shows.
  const std::wstring started_in = folder_of(log);
  if (!SetCurrentDirectoryW(started_in.c_str())) report.abort("cannot enter " + utf8(started_in));
  wchar_t cwd[MAX_PATH] = L"";
  GetCurrentDirectoryW(MAX_PATH, cwd);

  Process process(exe, report, c.name);
  std::optional<DWORD> code;
  switch (c.end) {
    case End::report: {
      // The message is known once the log says what was refused.
      std::string message = c.message != nullptr ? c.message : "";
      if (c.message == nullptr) {
        wait_until([&] { return !log_lines(log).empty(); }, start_limit);
        const std::vector<std::string> lines = log_lines(log);
        const std::string refused =
            lines.empty() ? "" : lines[0].substr(lines[0].find_last_of(' ') + 1);
        message = "分配 " + refused + " 字节内存失败!";
      }
      expect_report(process, wide("运行时出错!\r\n\r\n错误信息：" + message + "\r\n"), report);
      break;
    }
    case End::at_once:
      report.step("the program ends by itself");
      code = process.wait_exit(start_limit);
      if (code) report.expect_hex("exit code", 0xFFFFFFFFul, *code);
      break;
    case End::window_closed: {
      report.step("the window comes up, and is closed");
      HWND window = nullptr;
      wait_until(
          [&] {
            for (HWND w : windows_of(process.id()))
              if (class_of(w) == L"WTWindow") window = w;
            return window != nullptr;
          },
          start_limit);
      if (window == nullptr) {
        const auto ended = process.wait_exit(std::chrono::milliseconds(0));
        report.abort(ended ? "the program ended with exit code " + std::to_string(*ended)
                           : "no window; the program shows " + describe_windows(process.id()));
      }
      report.check(responds(window, short_wait), "the window", "answers", "does not answer");
      report.check(describe_windows(process.id()).find("#32770") == std::string::npos,
                   "windows of the program", "its own window alone",
                   describe_windows(process.id()));
      HWND box = nullptr;
      for (HWND child : children_of(window))
        if (class_of(child) == L"Edit") box = child;
      report.expect_text("编辑框1 while the window is up", L"12345",
                         box != nullptr ? content_of(box) : L"(no edit box)");
      PostMessageW(window, WM_CLOSE, 0, 0);
      code = process.wait_exit(exit_limit);
      if (code) report.expect_hex("exit code after the window is closed", 0, *code);
      break;
    }
    case End::by_itself:
      report.step("the program ends by itself");
      code = process.wait_exit(start_limit);
      if (code) report.expect_hex("exit code", 0, *code);
      break;
  }
  if (c.end != End::report && !code) {
    report.check(false, "process end", "within 20 s",
                 "still running: " + describe_windows(process.id()));
  }

  report.step("what the log says");
  const std::vector<std::string> lines = log_lines(log);
  const std::string refused = lines.empty() ? "" : lines[0].substr(lines[0].find_last_of(' ') + 1);
  const std::string box_message =
      c.message != nullptr ? c.message : "分配 " + refused + " 字节内存失败!";
  const std::string box = "- box 错误: 运行时出错!\\r\\n\\r\\n错误信息：" + box_message + "\\r\\n";
  report.expect_int("lines in the log", static_cast<long long>(c.log.size()),
                    static_cast<long long>(lines.size()));
  for (std::size_t i = 0; i < c.log.size(); ++i) {
    std::string expected = c.log[i];
    expected = replaced(expected, "@BOX@", box);
    expected = replaced(expected, "@N@", refused);
    expected = replaced(expected, "@CWD@", utf8(cwd));
    expected = replaced(expected, "@PROGRAM@", utf8(folder_of(exe)));
    const std::string actual = i < lines.size() ? lines[i] : "(none)";
    // Folders are compared as the system does, whatever their case.
    const bool folder = expected.rfind("- folder ", 0) == 0;
    report.check(folder ? lower(expected) == lower(actual) : expected == actual,
                 "line " + std::to_string(i + 1) + " of the log", expected, actual);
  }
  return report.finish();
}

}  // namespace e2e
