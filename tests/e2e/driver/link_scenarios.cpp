// Scenarios of the website link 透明标签5 ("更多软件"). The driver registers the project's
// recorder (tests/e2e/recorder) in the run's Wine prefix as the program that opens http and
// https addresses, points it at a log file through QUENVAR_E2E_RECORDER_LOG (inherited by the
// program and through it by the recorder), acts on the label and counts the recorded requests.
//
//     quenvar_e2e_driver link <Quenvar.exe> <case> <address> <recorder.exe> <log folder>
//
// <case> is one of
//     press       one press makes one request for <address>, and a second one another;
//                 shell32.dll is loaded by the first, from the system folder, not before
//     modifiers   a press with Ctrl, Shift or Alt held makes one request each
//     double      a double-click makes one request; two presses further apart make two
//     ignored     a right click, and a left press elsewhere released over the label, make none
//     focus       the focus and the edit boxes' texts stay as they were after presses
//     owner       (a build whose shell request is recorded, QUENVAR_E2E_SHELL_LOG) the window
//                 titled exactly "Microsoft Internet Explorer" is handed to the shell as owner
//     no-handler  with no program for http addresses a press changes nothing in the window and
//                 the program shows no message of its own
//     missing     the same with the http command naming a program that does not exist
//     default-action  the label's default action, asked for from outside as a screen reader
//                 does (accDoDefaultAction), makes one request each time, focus and texts
//                 unchanged
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "accessible.h"
#include "automation.h"
#include "form.h"
#include "report.h"
#include "scenarios.h"

namespace e2e {

namespace {

using std::chrono::milliseconds;

// A record may take a while: the shell starts a process for every request.
constexpr milliseconds record_wait{15000};
// After the expected records are in, the time in which an unexpected extra one would show up.
constexpr milliseconds settle{700};

std::wstring to_wide(const std::string& text) {
  const int units =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), units);
  return out;
}

std::string hex8(unsigned long value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08lX", value);
  return buffer;
}

// A window handle as the recording build writes it.
std::string hex8(HWND window) {
  return hex8(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window)));
}

// A Linux path as Wine's drive Z: sees it; other paths unchanged.
std::wstring windows_path(std::wstring path) {
  if (path.empty() || path[0] != L'/') return path;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return L"Z:" + path;
}

// The lines of a log file written by the recorder or the recording program; none when the file
// does not exist yet.
std::vector<std::wstring> lines_of(const std::wstring& file) {
  const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  Handle owner(h);
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(to_wide(bytes.substr(start, end - start)));
  return lines;
}

// ---- the run's registry ---------------------------------------------------------------------

bool set_string(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value) {
  HKEY h = nullptr;
  if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const LONG status =
      RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return status == ERROR_SUCCESS;
}

bool key_exists(HKEY root, const wchar_t* key) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// No browser may start from a test: should anything reach Wine's browser launcher, it finds
// only a program that does not exist.
void disarm_browser_launcher(Report& report) {
  if (!set_string(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", L"Browsers",
                  L"quenvar-no-such-browser"))
    report.abort("could not set HKCU\\Software\\Wine\\WineBrowser Browsers");
}

// The http and https addresses open with `command`.
void register_command(Report& report, const std::wstring& command) {
  for (const wchar_t* key : {L"http\\shell\\open\\command", L"https\\shell\\open\\command"}) {
    if (!set_string(HKEY_CLASSES_ROOT, key, nullptr, command))
      report.abort("could not register " + utf8(command) + " under HKCR\\" + utf8(key));
  }
  disarm_browser_launcher(report);
}

// Nothing opens http and https addresses.
void remove_handlers(Report& report) {
  for (const wchar_t* key : {L"http", L"https"}) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key);
    if (key_exists(HKEY_CLASSES_ROOT, key))
      report.abort("HKCR\\" + utf8(key) + " is still there after deleting it");
  }
  disarm_browser_launcher(report);
}

// ---- input ----------------------------------------------------------------------------------

void send_inputs(std::vector<INPUT>& inputs) {
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT key_event(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// ---- one run ----------------------------------------------------------------------------------

class LinkSession {
 public:
  LinkSession(const std::wstring& exe, Report& report, std::wstring address, std::wstring log)
      : report_(report),
        address_(std::move(address)),
        log_(std::move(log)),
        app_(exe, report),
        form_(app_, report) {
    front();
  }

  Report& report() noexcept { return report_; }
  App& app() noexcept { return app_; }
  const Form& form() const noexcept { return form_; }
  HWND label() const noexcept { return form_.label(5); }

  void front() {
    if (!app_.bring_to_front()) report_.abort("the window did not come to the foreground");
  }

  POINT screen_of(POINT client) const {
    ClientToScreen(app_.window(), &client);
    return client;
  }
  POINT label_centre() const { return centre_of(label()); }

  std::vector<std::wstring> records() const { return lines_of(log_); }

  // Waits (bounded) until `count` requests are recorded, then a moment longer so that an extra
  // one shows; checks the count and that every request is for the address and nothing else.
  void expect_records(std::size_t count, const std::string& after) {
    wait_until([&] { return records().size() >= count; }, record_wait);
    std::this_thread::sleep_for(settle);
    const auto got = records();
    report_.expect_int("requests recorded after " + after, static_cast<long long>(count),
                       static_cast<long long>(got.size()));
    for (std::size_t i = checked_; i < got.size(); ++i)
      report_.expect_text("request " + std::to_string(i + 1) + " (after " + after + ")",
                          L"request\t" + address_, got[i]);
    checked_ = got.size();
  }

  void click_label() { click(label_centre()); }

  // One real press, and its record: proves that what came before made no request of its own.
  void positive_control(std::size_t total, const std::string& before) {
    front();
    click_label();
    expect_records(total, before + ", then one press on the label");
  }

  void close_and_expect_exit_code_0() { app_.close_with_escape(); }

 private:
  Report& report_;
  std::wstring address_;
  std::wstring log_;
  App app_;
  Form form_;
  std::size_t checked_ = 0;
};

// The edit boxes' contents, 编辑框1 to 编辑框5.
std::vector<std::wstring> boxes_of(const Form& f) {
  return {content_of(f.amount()), content_of(f.days()), content_of(f.rate()),
          content_of(f.fraction()), content_of(f.result())};
}

void expect_boxes(Report& r, const std::vector<std::wstring>& before, const Form& f,
                  const std::string& after) {
  const auto now = boxes_of(f);
  for (std::size_t i = 0; i < now.size(); ++i)
    r.expect_text("编辑框" + std::to_string(i + 1) + " after " + after, before[i], now[i]);
}

// Clicks 计算 and checks the starting inputs' result (编辑框5 is empty until then).
void expect_calculation(LinkSession& s, const std::string& after) {
  s.front();
  click(centre_of(s.form().button()));
  wait_until([&] { return content_of(s.form().result()) == L"15.34"; }, short_wait);
  s.report().expect_text("编辑框5 after clicking 计算 " + after, L"15.34",
                         content_of(s.form().result()));
}

std::wstring lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The path of shell32.dll in the program's modules, or nothing when it is not loaded.
std::optional<std::wstring> shell32_in(LinkSession& s) {
  DWORD process = 0;
  GetWindowThreadProcessId(s.app().window(), &process);
  const auto modules = modules_of(process);
  if (modules.empty()) s.report().abort("no module list of the program's process");
  for (const std::wstring& path : modules) {
    if (lower(path.substr(path.find_last_of(L"\\/") + 1)) == L"shell32.dll") return path;
  }
  return std::nullopt;
}

// ---- the cases --------------------------------------------------------------------------------

void press_case(LinkSession& s) {
  Report& r = s.report();
  r.step("before the first press");
  const auto before = shell32_in(s);
  r.check(!before, "shell32.dll in the program before the first press", "not loaded",
          before ? utf8(*before) : "");
  r.step("one press on 更多软件");
  r.expect_text("caption of the label pressed", L"更多软件", caption_of(s.label()));
  s.click_label();
  s.expect_records(1, "one press");
  const auto after = shell32_in(s);
  wchar_t system[MAX_PATH] = L"";
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring expected = lower(std::wstring(system) + L"\\shell32.dll");
  r.check(after && lower(*after) == expected, "shell32.dll in the program after the press",
          utf8(expected), after ? utf8(*after) : "not loaded");
  r.step("the label takes the next press as well");
  s.front();
  s.click_label();
  s.expect_records(2, "a second press");
}

void modifiers_case(LinkSession& s) {
  struct Modifier {
    WORD vk;
    const char* name;
  };
  // Alt last: a lone Alt release could put the window into menu mode; after a click it must not.
  constexpr Modifier modifiers[] = {{VK_CONTROL, "Ctrl"}, {VK_SHIFT, "Shift"}, {VK_MENU, "Alt"}};
  std::size_t total = 0;
  for (const Modifier& m : modifiers) {
    s.report().step(std::string("a press with ") + m.name + " held");
    s.front();
    const POINT at = s.label_centre();
    std::vector<INPUT> inputs{key_event(m.vk, false), pointer_event(at, 0),
                              pointer_event(at, MOUSEEVENTF_LEFTDOWN),
                              pointer_event(at, MOUSEEVENTF_LEFTUP), key_event(m.vk, true)};
    send_inputs(inputs);
    s.expect_records(++total, std::string("a press with ") + m.name);
  }
  s.report().step("a plain press after the modifiers");
  s.positive_control(++total, "the presses with modifiers");
}

void double_case(LinkSession& s) {
  Report& r = s.report();
  const DWORD style = GetClassLongW(s.label(), GCL_STYLE);
  r.check((style & CS_DBLCLKS) != 0, "CS_DBLCLKS in the label's class style", "set",
          "class style " + hex8(style));

  r.step("a double-click on the label");
  const POINT at = s.label_centre();
  std::vector<INPUT> inputs{pointer_event(at, 0), pointer_event(at, MOUSEEVENTF_LEFTDOWN),
                            pointer_event(at, MOUSEEVENTF_LEFTUP),
                            pointer_event(at, MOUSEEVENTF_LEFTDOWN),
                            pointer_event(at, MOUSEEVENTF_LEFTUP)};
  send_inputs(inputs);
  s.expect_records(1, "a double-click");

  r.step("two presses further apart than the double-click time");
  const milliseconds apart{GetDoubleClickTime() + 300};
  std::this_thread::sleep_for(apart);
  s.front();
  s.click_label();
  s.expect_records(2, "a press after the double-click time");
  std::this_thread::sleep_for(apart);
  s.click_label();
  s.expect_records(3, "another press after the double-click time");
}

void ignored_case(LinkSession& s) {
  Report& r = s.report();
  r.step("a right click on the label");
  const POINT at = s.label_centre();
  std::vector<INPUT> right{pointer_event(at, 0), pointer_event(at, MOUSEEVENTF_RIGHTDOWN),
                           pointer_event(at, MOUSEEVENTF_RIGHTUP)};
  send_inputs(right);
  s.positive_control(1, "a right click");

  r.step("the left button pressed on the empty client area, released over the label");
  // (100, 215) of the client area: left of the label, below the button, under no control.
  const POINT empty = s.screen_of({100, 215});
  const HWND under = WindowFromPoint(empty);
  r.check(under == s.app().window(), "window under client point (100, 215)", "the window itself",
          utf8(s.form().name_of(under)));
  std::this_thread::sleep_for(milliseconds{GetDoubleClickTime() + 300});
  s.front();
  std::vector<INPUT> drag{pointer_event(empty, 0), pointer_event(empty, MOUSEEVENTF_LEFTDOWN),
                          pointer_event({(empty.x + at.x) / 2, (empty.y + at.y) / 2}, 0),
                          pointer_event(at, 0), pointer_event(at, MOUSEEVENTF_LEFTUP)};
  send_inputs(drag);
  std::this_thread::sleep_for(milliseconds{GetDoubleClickTime() + 300});
  s.positive_control(2, "a press elsewhere released over the label");
}

void focus_case(LinkSession& s) {
  Report& r = s.report();
  const Form& f = s.form();
  const HWND boxes[] = {f.amount(), f.days(), f.result()};
  std::size_t total = 0;
  for (const HWND box : boxes) {
    const std::string name = utf8(f.name_of(box));
    r.step("a press on the label with the focus in " + name);
    s.front();
    click(centre_of(box));
    wait_until([&] { return s.app().focus() == box; }, short_wait);
    r.check(s.app().focus() == box, "focus after clicking into " + name, name,
            utf8(f.name_of(s.app().focus())));
    const auto before = boxes_of(f);
    const HWND foreground_before = GetForegroundWindow();
    s.click_label();
    s.expect_records(++total, "a press with the focus in " + name);
    r.check(s.app().focus() == box, "focus after the press (focus in " + name + ")", name,
            utf8(f.name_of(s.app().focus())));
    r.check(GetForegroundWindow() == foreground_before, "foreground window after the press",
            hex8(foreground_before), hex8(GetForegroundWindow()));
    expect_boxes(r, before, f, "a press on the label");
  }
  r.step("typing still goes to the focused box");
  type(L"5");
  wait_until([&] { return content_of(f.result()) == L"5"; }, short_wait);
  r.expect_text("编辑框5 after typing \"5\" after the presses", L"5", content_of(f.result()));
}

// A top-level window of the driver's own, on a thread of its own that answers messages.
class TitledWindow {
 public:
  explicit TitledWindow(std::wstring title) : title_(std::move(title)) {
    thread_ = std::thread([this] { run(); });
    wait_until([&] { return ready_.load(); }, short_wait);
  }
  TitledWindow(const TitledWindow&) = delete;
  TitledWindow& operator=(const TitledWindow&) = delete;
  ~TitledWindow() {
    if (thread_id_ != 0) PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND hwnd() const noexcept { return hwnd_; }

 private:
  void run() {
    static const wchar_t class_name[] = L"QuenvarE2ETitledWindow";
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc);  // fails harmlessly when a previous window registered it
    hwnd_ = CreateWindowExW(0, class_name, title_.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                            nullptr, nullptr, wc.hInstance, nullptr);
    MSG msg{};
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on
    thread_id_ = GetCurrentThreadId();
    ready_ = true;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  }

  std::wstring title_;
  HWND hwnd_ = nullptr;
  DWORD thread_id_ = 0;
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

void owner_case(LinkSession& s, const std::wstring& shell_log, const std::wstring& address) {
  Report& r = s.report();
  const std::wstring none = L"owner=00000000 title= address=" + address;
  std::size_t total = 0;
  const auto expect_shell = [&](const std::wstring& expected, const std::string& after) {
    s.expect_records(++total, after);
    const auto got = lines_of(shell_log);
    r.expect_int("shell requests after " + after, static_cast<long long>(total),
                 static_cast<long long>(got.size()));
    r.expect_text("shell request after " + after, expected, got.empty() ? L"" : got.back());
  };

  r.step("no window titled \"Microsoft Internet Explorer\"");
  if (FindWindowW(nullptr, L"Microsoft Internet Explorer") != nullptr)
    r.abort("a window titled \"Microsoft Internet Explorer\" is there before the test made one");
  s.click_label();
  expect_shell(none, "a press without such a window");

  // FindWindowEx compares whole titles, but without regard to case (as on Windows), so only a
  // longer title is a look-alike here.
  r.step("a window whose title only begins with it");
  {
    TitledWindow longer(L"Microsoft Internet Explorer - about:blank");
    s.front();
    s.click_label();
    expect_shell(none, "a press with a look-alike title only");
  }

  r.step("a window titled exactly \"Microsoft Internet Explorer\"");
  {
    TitledWindow ie(L"Microsoft Internet Explorer");
    if (ie.hwnd() == nullptr) r.abort("could not create the owner window");
    s.front();
    s.click_label();
    expect_shell(L"owner=" + to_wide(hex8(ie.hwnd())) +
                     L" title=Microsoft Internet Explorer"
                     L" address=" +
                     address,
                 "a press with the owner window present");
  }

  r.step("after that window is gone");
  s.front();
  s.click_label();
  expect_shell(none, "a press after the owner window was destroyed");
}

void default_action_case(LinkSession& s) {
  Report& r = s.report();
  const Form& f = s.form();
  const ComApartment com;
  if (!com.ready()) r.abort("CoInitializeEx failed in the driver");
  click(centre_of(f.days()));
  wait_until([&] { return s.app().focus() == f.days(); }, short_wait);
  const HWND focus_before = s.app().focus();
  r.check(focus_before == f.days(), "focus after clicking into 编辑框2", "编辑框2",
          utf8(f.name_of(focus_before)));
  const auto before = boxes_of(f);

  const AccessibleObject link(s.label());
  r.check(link.default_action() == std::optional<std::wstring>(L"跳转"),
          "default action of the label", "\"跳转\"",
          link.default_action() ? utf8(*link.default_action()) : "(none)");
  for (std::size_t n = 1; n <= 2; ++n) {
    const std::string which = n == 1 ? "the label's default action" : "a second default action";
    r.step(which);
    const HRESULT done = link.do_default_action();
    r.check(done == S_OK, "accDoDefaultAction (" + which + ")", "00000000",
            hex8(static_cast<unsigned long>(done)));
    s.expect_records(n, which);
    r.check(s.app().focus() == focus_before, "focus after " + which, "编辑框2",
            utf8(f.name_of(s.app().focus())));
    expect_boxes(r, before, f, which);
  }
  r.step("a press after the default actions");
  s.positive_control(3, "the default actions");
}

BOOL CALLBACK add_window(HWND w, LPARAM windows) {
  reinterpret_cast<std::set<HWND>*>(windows)->insert(w);
  return TRUE;
}

std::set<HWND> top_level_windows() {
  std::set<HWND> windows;
  EnumWindows(add_window, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

DWORD process_of(HWND w) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return pid;
}

std::string describe(HWND w) {
  std::wstring text = L"window " + to_wide(hex8(w)) + L" class \"" + class_of(w) + L"\" title \"";
  wchar_t title[256] = L"";
  InternalGetWindowText(w, title, 256);
  return utf8(text + title + L"\" of process " + std::to_wstring(process_of(w)));
}

void no_handler_case(LinkSession& s) {
  Report& r = s.report();
  const Form& f = s.form();
  const DWORD program = process_of(s.app().window());
  const auto before_windows = top_level_windows();
  const auto before = boxes_of(f);
  const HWND focus_before = s.app().focus();

  r.step("a press on the label with no program for the address");
  s.click_label();
  // Nothing is recorded on success here, so the wait is a fixed one: long enough for a shell
  // message or a window of the program to show (a request with a handler is recorded in well
  // under a second on this harness).
  std::vector<HWND> appeared;
  wait_until(
      [&] {
        for (const HWND w : top_level_windows())
          if (!before_windows.count(w) && IsWindowVisible(w) &&
              std::find(appeared.begin(), appeared.end(), w) == appeared.end())
            appeared.push_back(w);
        return false;
      },
      milliseconds{3000});
  int own = 0;
  for (const HWND w : appeared) {
    say("  new window after the press: " + describe(w));
    if (process_of(w) == program) ++own;
  }
  if (appeared.empty()) say("  no new top-level window appeared after the press");
  r.expect_int("new top-level windows of the program after the press", 0, own);
  r.check(responds(s.app().window(), short_wait), "window answers after the press", "answers",
          "does not answer");
  r.check(s.app().focus() == focus_before, "focus after the press", utf8(f.name_of(focus_before)),
          utf8(f.name_of(s.app().focus())));
  expect_boxes(r, before, f, "the press");

  r.step("the program still calculates and closes");
  expect_calculation(s, "after the press");
  s.close_and_expect_exit_code_0();
}

}  // namespace

int link(const std::wstring& exe, const Arguments& args) {
  if (args.size() < 4) {
    say("usage: quenvar_e2e_driver link <Quenvar.exe> <case> <address> <recorder.exe> <folder>");
    return 2;
  }
  const std::wstring& which = args[0];
  const std::wstring& address = args[1];
  const std::wstring recorder = windows_path(args[2]);
  const std::wstring folder = windows_path(args[3]);
  Report report("link " + utf8(which));

  const std::wstring log = folder + L"\\recorder.log";
  const std::wstring shell_log = folder + L"\\shell.log";
  DeleteFileW(log.c_str());
  DeleteFileW(shell_log.c_str());
  // Inherited by the program, and through it by whatever the shell starts.
  SetEnvironmentVariableW(L"QUENVAR_E2E_RECORDER_LOG", log.c_str());
  SetEnvironmentVariableW(L"QUENVAR_E2E_SHELL_LOG", shell_log.c_str());

  if (which == L"no-handler") {
    remove_handlers(report);
  } else if (which == L"missing") {
    register_command(report, L"\"" + folder + L"\\no-such-program.exe\" \"%1\"");
  } else {
    if (GetFileAttributesW(recorder.c_str()) == INVALID_FILE_ATTRIBUTES)
      report.abort("no recorder at " + utf8(recorder));
    register_command(report, L"\"" + recorder + L"\" \"%1\"");
  }

  LinkSession s(exe, report, address, log);
  if (which == L"press") {
    press_case(s);
  } else if (which == L"modifiers") {
    modifiers_case(s);
  } else if (which == L"double") {
    double_case(s);
  } else if (which == L"ignored") {
    ignored_case(s);
  } else if (which == L"focus") {
    focus_case(s);
  } else if (which == L"owner") {
    owner_case(s, shell_log, address);
  } else if (which == L"default-action") {
    default_action_case(s);
  } else if (which == L"no-handler" || which == L"missing") {
    no_handler_case(s);
    return report.finish();
  } else {
    report.abort("unknown case " + utf8(which));
  }
  s.close_and_expect_exit_code_0();
  return report.finish();
}

}  // namespace e2e
