// The program file's headers and import table: a 32-bit Windows GUI program that needs nothing
// but the system's own libraries, so that it runs from a bare folder on any Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "program.h"

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

TEST(Headers, AreThoseOfA32BitWindowsGuiProgram) {
  const pe::Image& exe = pe_tests::program();
  EXPECT_EQ(exe.machine(), pe::machine_i386);
  EXPECT_EQ(exe.optional_magic(), pe::magic_pe32);
  EXPECT_EQ(exe.subsystem(), pe::subsystem_windows_gui);
  EXPECT_NE(exe.characteristics() & 0x0002, 0) << "IMAGE_FILE_EXECUTABLE_IMAGE is clear";
  EXPECT_EQ(exe.characteristics() & 0x2000, 0) << "marked as a DLL";
}

// Libraries that every Windows from Vista on carries in its system folder.
constexpr std::array<std::string_view, 16> system_libraries = {
    "kernel32.dll", "user32.dll",   "gdi32.dll",    "shell32.dll", "ole32.dll",   "oleaut32.dll",
    "comctl32.dll", "comdlg32.dll", "advapi32.dll", "msvcrt.dll",  "uxtheme.dll", "version.dll",
    "shlwapi.dll",  "imm32.dll",    "winmm.dll",    "ws2_32.dll"};

// The compiler's own run-time libraries, which a statically linked program must not import.
constexpr std::array<std::string_view, 4> compiler_runtimes = {"libstdc++", "libgcc",
                                                               "libwinpthread", "libssp"};

TEST(Imports, NameOnlySystemLibraries) {
  const auto imports = pe_tests::program().imports();
  ASSERT_FALSE(imports.empty());
  bool kernel32 = false;
  for (const pe::Import& imp : imports) {
    const std::string dll = lower(imp.dll);
    kernel32 = kernel32 || dll == "kernel32.dll";
    for (std::string_view runtime : compiler_runtimes) {
      EXPECT_FALSE(dll.starts_with(runtime))
          << imp.dll << " is a run-time library of the compiler: link it statically";
    }
    EXPECT_TRUE(std::find(system_libraries.begin(), system_libraries.end(), dll) !=
                system_libraries.end())
        << imp.dll << " is not one of the system's own libraries";
    EXPECT_FALSE(imp.functions.empty()) << imp.dll << " is imported without any function";
  }
  EXPECT_TRUE(kernel32) << "no import from KERNEL32.dll: the import table was misread";
}

// The shipped program is the stripped one; its size is only meaningful without symbols and
// debug information, so an unstripped build (RelWithDebInfo, Debug) skips this check.
TEST(StrippedSize, IsAtMost128KiB) {
  const pe::Image& exe = pe_tests::program();
  if (!exe.stripped()) {
    GTEST_SKIP() << pe_tests::program_path() << " carries symbols or debug sections";
  }
  EXPECT_LE(exe.file_size(), 128u * 1024u);
}

}  // namespace
