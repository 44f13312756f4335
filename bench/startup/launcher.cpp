// The start-up launcher: starts one program, waits until a top-level window of that process is
// visible, prints the milliseconds that took, closes the program and checks its exit code.
//
//   quenvar_startup_launcher.exe [--timeout SECONDS] PROGRAM.exe [ARGUMENTS...]
//     stdout: "312.418"   milliseconds from just before CreateProcessW to the first poll that
//                         saw a visible top-level window owned by the new process
//     exit code: 0 measured, and the program exited with code 0 after WM_CLOSE
//                1 the program did not start, showed no window in time (it is then ended),
//                  did not exit after WM_CLOSE, or exited with another code
//                2 bad arguments
// ARGUMENTS, if any, go to the program's command line after its quoted path (for the probe).
//
// The clock is QueryPerformanceCounter. The launcher polls with EnumWindows and Sleep(1) rather
// than spinning: under Wine every EnumWindows is a round trip to the wineserver, which serves the
// starting program too, and a spinning poller would slow down the very start it measures. The
// polling step (about a millisecond) bounds the error of each figure.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace startup_bench {
namespace {

// A kernel handle given back with CloseHandle.
class Handle {
 public:
  Handle() noexcept = default;
  explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle_ != nullptr) CloseHandle(handle_);
  }
  HANDLE get() const noexcept { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The argument vector of CommandLineToArgvW, given back with LocalFree.
class Arguments {
 public:
  Arguments() noexcept : argv_(CommandLineToArgvW(GetCommandLineW(), &argc_)) {}
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    if (argv_ != nullptr) LocalFree(argv_);
  }
  int count() const noexcept { return argv_ != nullptr ? argc_ : 0; }
  const wchar_t* operator[](int i) const noexcept { return argv_[i]; }

 private:
  int argc_ = 0;
  wchar_t** argv_ = nullptr;
};

struct Search {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK find_visible(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != search->process_id || !IsWindowVisible(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;  // stop enumerating
}

HWND visible_window_of(DWORD process_id) noexcept {
  Search search{process_id, nullptr};
  EnumWindows(&find_visible, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) noexcept {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

int usage() noexcept {
  std::fputs("usage: quenvar_startup_launcher.exe [--timeout SECONDS] PROGRAM.exe [ARGUMENTS...]\n",
             stderr);
  return 2;
}

int run() noexcept {
  const Arguments args;
  DWORD timeout_ms = 60'000;
  int next = 1;
  if (args.count() >= 4 && std::wcscmp(args[1], L"--timeout") == 0) {
    const long seconds = std::wcstol(args[2], nullptr, 10);
    if (seconds <= 0 || seconds > 3600) return usage();
    timeout_ms = static_cast<DWORD>(seconds) * 1000;
    next = 3;
  }
  if (args.count() < next + 1) return usage();
  const wchar_t* program = args[next];

  // CreateProcessW may write into the command line: a copy of our own, the path in quotes, then
  // the arguments as given (words without spaces or quotes).
  constexpr int line_size = 2048;
  wchar_t command_line[line_size];
  int used = std::swprintf(command_line, line_size, L"\"%ls\"", program);
  for (int i = next + 1; i < args.count() && used >= 0; ++i) {
    if (std::wcspbrk(args[i], L" \t\"") != nullptr) return usage();
    const int added = std::swprintf(command_line + used, static_cast<std::size_t>(line_size - used),
                                    L" %ls", args[i]);
    used = added < 0 ? -1 : used + added;
  }
  if (used < 0) return usage();

  LARGE_INTEGER frequency{}, start{}, shown{};
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(program, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    std::fprintf(stderr, "cannot start %ls (error %lu)\n", program, GetLastError());
    return 1;
  }
  const Handle process{info.hProcess};
  const Handle thread{info.hThread};

  HWND window = nullptr;
  for (;;) {
    window = visible_window_of(info.dwProcessId);
    QueryPerformanceCounter(&shown);
    if (window != nullptr) break;
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(process.get(), &code);
      std::fprintf(stderr, "%ls exited with code %ld before showing a window\n", program,
                   static_cast<long>(code));
      return 1;
    }
    if (milliseconds(start, shown, frequency) > timeout_ms) {
      std::fprintf(stderr, "%ls showed no window within %lu s; ended\n", program,
                   timeout_ms / 1000);
      TerminateProcess(process.get(), 1);
      WaitForSingleObject(process.get(), 5000);
      return 1;
    }
    Sleep(1);
  }
  const double elapsed = milliseconds(start, shown, frequency);

  PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.get(), 10'000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "%ls did not exit within 10 s of WM_CLOSE; ended\n", program);
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 5000);
    return 1;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  if (code != 0) {
    std::fprintf(stderr, "%ls exited with code %ld after WM_CLOSE\n", program,
                 static_cast<long>(code));
    return 1;
  }
  std::printf("%.3f\n", elapsed);
  return 0;
}

}  // namespace
}  // namespace startup_bench

int main() { return startup_bench::run(); }
