#include "automation.h"

#include <vector>

namespace e2e {

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    reset();
    h_ = other.release();
  }
  return *this;
}

HANDLE Handle::release() noexcept {
  HANDLE h = h_;
  h_ = nullptr;
  return h;
}

void Handle::reset() noexcept {
  if (h_ != nullptr) CloseHandle(h_);
  h_ = nullptr;
}

namespace {

constexpr DWORD start_limit_ms = 20000;

std::wstring last_error_text() { return L"error " + std::to_wstring(GetLastError()); }

void send(std::vector<INPUT>& inputs) {
  const UINT count = static_cast<UINT>(inputs.size());
  const UINT sent = SendInput(count, inputs.data(), sizeof(INPUT));
  if (sent != count) {
    throw Abort("SendInput delivered " + std::to_string(sent) + " of " + std::to_string(count) +
                " events (" + utf8(last_error_text()) + ")");
  }
}

// The keys of the editing block have the scan codes of the numeric pad with the extended flag.
bool extended(WORD vk) noexcept {
  switch (vk) {
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_INSERT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: return false;
  }
}

INPUT key_event(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0u) | (extended(vk) ? KEYEVENTF_EXTENDEDKEY : 0u);
  return in;
}

INPUT unicode_event(wchar_t c, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = 0;
  in.ki.wScan = c;
  in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return in;
}

INPUT mouse_event_of(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = flags;
  return in;
}

}  // namespace

App::App(const std::wstring& exe, Report& report) : report_(report) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring command_line = L"\"" + exe + L"\"";
  if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    report_.abort("CreateProcess " + utf8(exe) + " failed: " + utf8(last_error_text()));
  }
  process_ = Handle(info.hProcess);
  Handle thread(info.hThread);
  process_id_ = info.dwProcessId;

  WaitForInputIdle(process_.get(), start_limit_ms);
  const bool found = wait_until(
      [&] {
        HWND w = FindWindowW(L"WTWindow", L"Quenvar");
        DWORD pid = 0;
        DWORD tid = w != nullptr ? GetWindowThreadProcessId(w, &pid) : 0;
        if (w == nullptr || pid != process_id_ || !IsWindowVisible(w)) return false;
        window_ = w;
        thread_id_ = tid;
        return true;
      },
      std::chrono::milliseconds(start_limit_ms));
  if (!found) {
    const auto code = wait_exit(std::chrono::milliseconds(0));
    report_.abort(code ? "the program ended with exit code " + std::to_string(*code) +
                             " before showing a visible window of class \"WTWindow\" titled "
                             "\"Quenvar\""
                       : "no visible window of class \"WTWindow\" titled \"Quenvar\" within " +
                             std::to_string(start_limit_ms) + " ms");
  }
}

App::~App() {
  if (running()) {
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), 5000);
  }
}

HWND App::control_at(int left, int top) const {
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = client_rect_of(child);
    if (r.left == left && r.top == top) return child;
  }
  return nullptr;
}

HWND App::focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(thread_id_, &info)) return nullptr;
  return info.hwndFocus;
}

std::optional<DWORD> App::wait_exit(std::chrono::milliseconds limit) {
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void App::expect_exit_code_0(const std::string& how) {
  constexpr std::chrono::milliseconds exit_wait{10000};  // the "10 s" of the report below
  const auto code = wait_exit(exit_wait);
  if (!code) {
    report_.check(false, "process end after " + how, "exit within 10 s", "still running");
    return;
  }
  report_.expect_int("exit code after " + how, 0, static_cast<long long>(*code));
}

void App::close_with_escape() {
  if (!bring_to_front()) report_.abort("the window did not come to the foreground");
  press(VK_ESCAPE);
  expect_exit_code_0("Esc");
}

bool App::running() const {
  return process_.get() != nullptr && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

bool App::bring_to_front() const {
  return wait_until(
      [&] {
        if (GetForegroundWindow() == window_) return true;
        SetForegroundWindow(window_);
        return GetForegroundWindow() == window_;
      },
      short_wait);
}

RECT client_rect_of(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT centre_of(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::wstring caption_of(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

long long content_length_of(HWND edit) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length)) {
    return -1;
  }
  return static_cast<long long>(length);
}

std::wstring content_of(HWND edit) {
  const long long length = content_length_of(edit);
  if (length < 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(edit, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                           reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 10000, &got)) {
    return {};
  }
  text.resize(static_cast<std::size_t>(got));
  return text;
}

bool responds(HWND window, std::chrono::milliseconds limit) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                             static_cast<UINT>(limit.count()), &ignored) != 0;
}

void press(WORD vk) {
  std::vector<INPUT> inputs{key_event(vk, false), key_event(vk, true)};
  send(inputs);
}

void press_with(WORD modifier, WORD vk) {
  std::vector<INPUT> inputs{key_event(modifier, false), key_event(vk, false), key_event(vk, true),
                            key_event(modifier, true)};
  send(inputs);
}

void type(std::wstring_view text) {
  std::vector<INPUT> inputs;
  inputs.reserve(text.size() * 2);
  for (const wchar_t c : text) {
    inputs.push_back(unicode_event(c, false));
    inputs.push_back(unicode_event(c, true));
  }
  if (!inputs.empty()) send(inputs);
}

void select_all() {
  press(VK_HOME);
  press_with(VK_SHIFT, VK_END);
}

void select_all_and_type(std::wstring_view text) {
  select_all();
  if (text.empty()) {
    press(VK_DELETE);
  } else {
    type(text);
  }
}

// Absolute coordinates are in 1/65536 of the primary screen; rounding up makes the system's
// truncating conversion land on the wanted pixel.
INPUT pointer_event(POINT screen, DWORD buttons) {
  const LONG width = GetSystemMetrics(SM_CXSCREEN);
  const LONG height = GetSystemMetrics(SM_CYSCREEN);
  return mouse_event_of(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons,
                        (screen.x * 65536 + width - 1) / width,
                        (screen.y * 65536 + height - 1) / height);
}

void move_pointer(POINT screen) {
  std::vector<INPUT> inputs{pointer_event(screen, 0)};
  send(inputs);
}

void click(POINT screen) {
  // Every event carries the place: under X the pointer's moves come back as motion events, and
  // a press without coordinates could land where such a late event has put the pointer.
  std::vector<INPUT> inputs{pointer_event(screen, 0), pointer_event(screen, MOUSEEVENTF_LEFTDOWN),
                            pointer_event(screen, MOUSEEVENTF_LEFTUP)};
  send(inputs);
}

}  // namespace e2e
