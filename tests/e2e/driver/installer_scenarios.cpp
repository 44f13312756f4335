// Scenarios of the installed program (tests/release/install_test.py), after Windows Installer
// has installed Quenvar's MSI in the run's prefix:
//
//     shortcut <Quenvar.exe> <Quenvar.lnk> <icon>
//         the Start-menu shortcut as the shell reads it (IShellLinkW): it starts <Quenvar.exe>
//         in that program's folder, with no arguments, and shows the icon file <icon> (index 0),
//         which exists
//     refused-install <package.msi> <message>
//         msiexec /i <package.msi> /qb is refused: a message box shows exactly <message> with
//         one OK button, Enter closes it, and msiexec ends with 1603 (ERROR_INSTALL_FAILURE)
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <chrono>
#include <cwctype>
#include <optional>
#include <string>

#include "automation.h"
#include "processes.h"
#include "report.h"
#include "scenarios.h"

namespace e2e {
namespace {

using std::chrono::milliseconds;

// Releases a COM interface it owns.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T* operator->() const noexcept { return p_; }
  T** out() noexcept { return &p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Paths compare as the file system does: without regard to case.
std::wstring folded(std::wstring path) {
  for (wchar_t& c : path) c = static_cast<wchar_t>(std::towlower(c));
  return path;
}

std::wstring folder_of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

int shortcut(const std::wstring& exe, const Arguments& args) {
  Report report("shortcut");
  if (args.size() != 2) report.abort("usage: shortcut <Quenvar.exe> <Quenvar.lnk> <icon>");
  const std::wstring& link = args[0];
  const std::wstring& icon = args[1];

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) report.abort("no COM");
  {
    Com<IShellLinkW> shell_link;
    Com<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shell_link.out()))) ||
        FAILED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))))
      report.abort("the shell's link object is not available");
    if (FAILED(file->Load(link.c_str(), STGM_READ)))
      report.abort("the shortcut " + utf8(link) + " cannot be read");

    wchar_t text[MAX_PATH * 2] = L"";
    shell_link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
    report.expect_text("target of the shortcut", folded(exe), folded(text));
    text[0] = L'\0';
    shell_link->GetWorkingDirectory(text, MAX_PATH * 2);
    std::wstring folder = text;
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    report.expect_text("working folder of the shortcut", folded(folder_of(exe)), folded(folder));
    text[0] = L'\0';
    shell_link->GetArguments(text, MAX_PATH * 2);
    report.expect_text("arguments of the shortcut", L"", text);
    int index = -1;
    text[0] = L'\0';
    shell_link->GetIconLocation(text, MAX_PATH * 2, &index);
    report.expect_text("icon of the shortcut", folded(icon), folded(text));
    report.expect_int("icon index of the shortcut", 0, index);
    report.check(GetFileAttributesW(text) != INVALID_FILE_ATTRIBUTES, "the shortcut's icon file",
                 "exists", "missing");
  }
  CoUninitialize();
  return report.finish();
}

int refused_install(const std::wstring& package, const Arguments& args) {
  Report report("refused-install");
  if (args.size() != 1) report.abort("usage: refused-install <package.msi> <message>");
  wchar_t system[MAX_PATH] = L"";
  GetSystemDirectoryW(system, MAX_PATH);
  Process msiexec(std::wstring(system) + L"\\msiexec.exe", report, L"/i \"" + package + L"\" /qb");
  report.step("the installer shows why it stops");
  const HWND box = find_message_box(msiexec.id(), milliseconds(60000));
  if (box == nullptr) {
    const auto code = msiexec.wait_exit(milliseconds(0));
    report.abort(code ? "msiexec ended with " + std::to_string(*code) + " without a message box"
                      : "no message box within 60 s; msiexec shows " +
                            describe_windows(msiexec.id()));
  }
  const MessageBoxContent shown = read_message_box(box);
  report.expect_int("text controls of the message box", 1, shown.texts);
  report.expect_text("text of the message box", args[0], shown.text);
  report.expect_int("buttons of the message box", 1, shown.buttons);
  report.check(shown.ok != nullptr, "button of the message box", "OK (IDOK)", "no OK button");
  report.step("Enter closes it, and the installation has failed");
  const std::optional<DWORD> code = close_message_box_with_enter(box, shown, msiexec, report);
  if (code) report.expect_int("msiexec's exit code", ERROR_INSTALL_FAILURE, *code);
  return report.finish();
}

}  // namespace e2e
