// Entry of the end-to-end driver: quenvar_e2e_driver <scenario> <Quenvar.exe> [arguments...]
#include <windows.h>

#include <exception>
#include <string>

#include "report.h"
#include "scenarios.h"

namespace {

struct Entry {
  const wchar_t* name;
  int (*run)(const std::wstring&, const e2e::Arguments&);
};

constexpr Entry scenarios[] = {
    {L"layout", e2e::layout},
    {L"focus", e2e::focus},
    {L"calculate", e2e::calculate},
    {L"close", e2e::close},
    {L"locale", e2e::locale},
    {L"big-paste", e2e::big_paste},
    {L"screenshot", e2e::screenshot},
    {L"show", e2e::show},
    {L"fatal-report", e2e::fault_fatal_report},
    {L"normal-end", e2e::fault_normal_end},
    {L"close-finaliser", e2e::fault_close_finaliser},
    {L"fault-path", e2e::fault_path},
    {L"link", e2e::link},
    {L"accessibility", e2e::accessibility},
    {L"shortcut", e2e::shortcut},
    {L"refused-install", e2e::refused_install},
};

int usage() {
  e2e::say("usage: quenvar_e2e_driver <scenario> <path of Quenvar.exe> [arguments]");
  e2e::say("scenarios: layout, focus, calculate, close esc|esc-hidden|box|alt-f4,");
  e2e::say("           locale <code page>, big-paste, screenshot <png>, show <png>,");
  e2e::say("           link press|modifiers|double|ignored|focus|owner|no-handler|missing|");
  e2e::say("                default-action <address> <recorder.exe> <log folder>,");
  e2e::say("           accessibility objects|button|announce");
  e2e::say("against a test-only program in place of Quenvar.exe:");
  e2e::say("           fatal-report out-of-memory|window|text-unreadable|text-unwritable <log>,");
  e2e::say("           normal-end <log>,");
  e2e::say("           close-finaliser <log>,");
  e2e::say("           fault-path <case> <log> (quenvar_fault_paths)");
  e2e::say("the installed program:");
  e2e::say("           shortcut <Quenvar.lnk> <icon> (after the installed Quenvar.exe),");
  e2e::say("           refused-install <message> (after a package.msi in place of Quenvar.exe)");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return usage();
  const std::wstring name = argv[1];
  const std::wstring exe = argv[2];
  const e2e::Arguments args(argv + 3, argv + argc);
  for (const Entry& entry : scenarios) {
    if (name != entry.name) continue;
    try {
      return entry.run(exe, args);
    } catch (const e2e::Abort& abort) {
      e2e::say("FAIL " + e2e::utf8(name) + ": " + abort.what());
      return 1;
    } catch (const std::exception& error) {
      e2e::say("FAIL " + e2e::utf8(name) + ": unexpected error: " + error.what());
      return 1;
    }
  }
  return usage();
}
