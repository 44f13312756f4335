// The driver's scenarios, one per sub-command. Each starts Quenvar.exe itself, acts on it through
// real input, checks what it can see and returns the driver's exit code (0 when every check held).
//
//     quenvar_e2e_driver layout      <Quenvar.exe>
//     quenvar_e2e_driver focus       <Quenvar.exe>
//     quenvar_e2e_driver calculate   <Quenvar.exe>
//     quenvar_e2e_driver close       <Quenvar.exe> esc|esc-hidden|box|alt-f4
//     quenvar_e2e_driver locale      <Quenvar.exe> <expected ANSI code page>
//     quenvar_e2e_driver big-paste   <Quenvar.exe>
//     quenvar_e2e_driver screenshot  <Quenvar.exe> <out.png>
//     quenvar_e2e_driver show        <Quenvar.exe> <out.png>   (prints the texts, clicks 计算)
//     quenvar_e2e_driver link        <Quenvar.exe> <case> <address> <recorder.exe> <log folder>
//         the website link; <case> is press, modifiers, double, ignored, focus, owner,
//         no-handler, missing or default-action (link_scenarios.cpp says what each checks)
//     quenvar_e2e_driver accessibility <Quenvar.exe> objects|button|announce
//         what a screen reader is told and can do (accessibility_scenarios.cpp)
//
// The failure paths and the end of the program, against the test-only programs of
// tests/e2e/faults/ in place of Quenvar.exe (fault_scenarios.cpp); <log> is the file the
// programs' finaliser appends to:
//
//     quenvar_e2e_driver fatal-report    <program> <case> <log>
//         <case> is out-of-memory, window, text-unreadable or text-unwritable
//     quenvar_e2e_driver normal-end      <program> <log>
//     quenvar_e2e_driver close-finaliser <program> <log>
//     quenvar_e2e_driver fault-path      <program> <case> <log>   (quenvar_fault_paths)
//
// The installed program (installer_scenarios.cpp; tests/release/install_test.py runs them):
//
//     quenvar_e2e_driver shortcut        <Quenvar.exe> <Quenvar.lnk> <icon>
//     quenvar_e2e_driver refused-install <package.msi> <message>
#pragma once

#include <string>
#include <vector>

namespace e2e {

using Arguments = std::vector<std::wstring>;  // what follows the program's path

int layout(const std::wstring& exe, const Arguments& args);
int focus(const std::wstring& exe, const Arguments& args);
int calculate(const std::wstring& exe, const Arguments& args);
int close(const std::wstring& exe, const Arguments& args);
int locale(const std::wstring& exe, const Arguments& args);
int big_paste(const std::wstring& exe, const Arguments& args);
int screenshot(const std::wstring& exe, const Arguments& args);
int show(const std::wstring& exe, const Arguments& args);
int fault_fatal_report(const std::wstring& exe, const Arguments& args);  // fault_scenarios.cpp
int fault_normal_end(const std::wstring& exe, const Arguments& args);
int fault_close_finaliser(const std::wstring& exe, const Arguments& args);
int fault_path(const std::wstring& exe, const Arguments& args);
int link(const std::wstring& exe, const Arguments& args);  // the website link: link_scenarios.cpp
int accessibility(const std::wstring& exe, const Arguments& args);  // accessibility_scenarios.cpp
int shortcut(const std::wstring& exe, const Arguments& args);       // installer_scenarios.cpp
int refused_install(const std::wstring& package, const Arguments& args);

}  // namespace e2e
