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
  const std::string line = "finaliser\r\n";
  for (std::size_t at = content.find(line); at != std::string::npos;
       at = content.find(line, at + line.size()))
    ++lines;
  // Anything else in the file is a fault of its own.
  if (content.size() != static_cast<std::size_t>(lines) * line.size()) return -1;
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
  expect_finaliser_runs(report, log, 0, "after the report");
  return report.finish();
}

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

}  // namespace e2e
