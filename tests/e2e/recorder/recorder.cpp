// A stand-in for the web browser in the end-to-end tests: registered in the test's Wine prefix
// as the program that opens http and https addresses, it appends one line per start to the file
// named by QUENVAR_E2E_RECORDER_LOG and ends at once, so that every request the program makes
// is seen and no browser starts.
//
//     recorder.exe "http://www.example.com/"   ->   appends "request\thttp://www.example.com/\n"
//
// Each argument follows a tab, in UTF-8.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "record_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t log[e2e_recorder::path_capacity];
  if (!e2e_recorder::log_path(L"QUENVAR_E2E_RECORDER_LOG", log)) return 2;

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return 3;
  std::string line = "request";
  for (int i = 1; i < argc; ++i) line.append(1, '\t').append(e2e_recorder::utf8(argv[i]));
  line += "\n";
  LocalFree(argv);

  switch (e2e_recorder::append(log, line)) {
    case e2e_recorder::Appended::ok: return 0;
    case e2e_recorder::Appended::not_opened: return 4;
    case e2e_recorder::Appended::short_write: break;
  }
  return 5;
}
