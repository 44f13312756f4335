// quenvar-calc.exe's own resources: a console program with a manifest of its own (run as the
// invoker, the supported systems, nothing that changes how it reads and writes text) and the
// version information of the release, under the same publisher as Quenvar.exe.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "program.h"
#include "version_checks.h"

namespace {

constexpr std::uint16_t subsystem_windows_console = 3;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

std::string manifest() {
  const pe::Resource m = pe_tests::only(
      pe_tests::program().resources(pe::rt_manifest, std::uint16_t{1}), "manifest #1");
  EXPECT_EQ(m.language, 0) << "the manifest is not language neutral";
  return std::string(reinterpret_cast<const char*>(m.data.data()), m.data.size());
}

TEST(Companion, IsA32BitConsoleProgram) {
  const pe::Image& exe = pe_tests::program();
  EXPECT_EQ(exe.machine(), pe::machine_i386);
  EXPECT_EQ(exe.optional_magic(), pe::magic_pe32);
  EXPECT_EQ(exe.subsystem(), subsystem_windows_console);
}

TEST(Companion, ManifestRunsAsInvokerOnTheSupportedSystems) {
  const std::string xml = manifest();
  EXPECT_TRUE(xml.starts_with("<?xml")) << xml.substr(0, 40);
  EXPECT_NE(xml.find("</assembly>"), std::string::npos) << "the manifest is cut off";
  const std::string_view wanted[] = {
      "name=\"Quenvar.quenvar-calc\"",
      "version=\"" QUENVAR_VERSION_QUAD "\"",
      "processorArchitecture=\"x86\"",
      "level=\"asInvoker\"",
      "uiAccess=\"false\"",
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
  };
  for (std::string_view text : wanted) {
    EXPECT_NE(xml.find(text), std::string::npos) << text << " missing";
  }
}

// The companion chooses its code pages itself (the console's, or GBK with --gbk): a manifest
// setting that changes the process's code page or its text handling would change its output.
// (The manifest's comments may name them: the elements are what count.)
TEST(Companion, ManifestLeavesTheTextHandlingAlone) {
  const std::string xml = lower(manifest());
  for (std::string_view setting : {"<activecodepage", "<dpiaware", "<dpiawareness", "<gdiscaling",
                                   "<longpathaware", "<heaptype", "<dependency"}) {
    EXPECT_EQ(xml.find(setting), std::string::npos) << setting << " in the manifest";
  }
}

TEST(Companion, VersionInformationNamesTheReleaseAndItsPublisher) {
  const pe::VersionNode root = pe_tests::version();
  ASSERT_NO_FATAL_FAILURE(pe_tests::expect_release_version(root));
  const pe::VersionNode* table = nullptr;
  ASSERT_NO_FATAL_FAILURE(
      pe_tests::find_string_table(root, 0x0409, "English (United States)", u"040904B0", table));

  const pe_tests::VersionString strings[] = {
      {u"ProductName", u"Quenvar"},
      {u"FileDescription", u"Quenvar command-line calculator"},
      {u"OriginalFilename", u"quenvar-calc.exe"},
      {u"InternalName", u"quenvar-calc"},
      {u"CompanyName", u"" QUENVAR_PUBLISHER},
      {u"LegalCopyright", u"" QUENVAR_COPYRIGHT},
      {u"FileVersion", u"" QUENVAR_VERSION_QUAD},
      {u"ProductVersion", u"" QUENVAR_VERSION_QUAD}};
  ASSERT_NO_FATAL_FAILURE(pe_tests::expect_strings(*table, strings, false));
}

}  // namespace
