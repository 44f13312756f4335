// A stand-in for the web browser in the end-to-end tests: registered in the test's Wine prefix
// as the program that opens http and https addresses, it appends one line per start to the file
// named by QUENVAR_E2E_RECORDER_LOG and ends at once, so that every request the program makes
// is seen and no browser starts.
//
//     recorder.exe "http://www.example.com/"   ->   appends "request\thttp://www.example.com/\n"
//
// Each argument follows a tab, in UTF-8; the line is written with one WriteFile on a file
// opened for appending only, so that records of starts close together do not mix.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string out(static_cast<std::size_t>(bytes - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t log[32768];
  const DWORD length = GetEnvironmentVariableW(L"QUENVAR_E2E_RECORDER_LOG", log, 32768);
  if (length == 0 || length >= 32768) return 2;

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return 3;
  std::string line = "request";
  for (int i = 1; i < argc; ++i) line += "\t" + utf8(argv[i]);
  line += "\n";
  LocalFree(argv);

  const HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 5;
}
