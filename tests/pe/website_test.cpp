// The website address as the built program carries it: the program's data holds exactly one web
// address, and it is the configured one, byte for byte (no quoting or build tool on the way may
// change it: a "$(MAKE)" once came out as the make program's path).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "program.h"

namespace {

// Every zero-terminated string of the program's sections (resources aside) that begins with
// "http://" or "https://".
std::vector<std::string> web_addresses(const pe::Image& exe) {
  std::vector<std::string> found;
  for (const pe::Section& section : exe.sections()) {
    if (section.name == ".rsrc" || section.raw_size == 0) continue;
    const pe::Bytes data = exe.at_rva(section.virtual_address, section.raw_size);
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    for (std::size_t at = bytes.find("http"); at != std::string_view::npos;
         at = bytes.find("http", at + 1)) {
      const std::string_view rest = bytes.substr(at);
      if (!rest.starts_with("http://") && !rest.starts_with("https://")) continue;
      const std::size_t end = rest.find('\0');
      if (end == std::string_view::npos) continue;  // not a C string
      found.emplace_back(rest.substr(0, end));
    }
  }
  return found;
}

TEST(Website, TheProgramCarriesTheConfiguredAddress) {
  const std::string expected = pe_tests::expected_website();
  ASSERT_FALSE(expected.empty()) << "no configured address given";
  const std::vector<std::string> found = web_addresses(pe_tests::program());
  ASSERT_EQ(found.size(), 1u) << "web addresses in the program: " << testing::PrintToString(found);
  EXPECT_EQ(found[0], expected);
}

}  // namespace
