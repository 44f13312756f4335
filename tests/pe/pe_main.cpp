// pe_tests checks a built Windows program; the program's path is its first argument besides the
// GoogleTest options, and an optional second names a file holding the configured website address.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "program.h"

namespace pe_tests {
namespace {
std::string& path_storage() {
  static std::string path;
  return path;
}
std::string& website_path_storage() {
  static std::string path;
  return path;
}
}  // namespace

void set_program_path(std::string path) { path_storage() = std::move(path); }
const std::string& program_path() { return path_storage(); }

const pe::Image& program() {
  static const auto image = std::make_unique<pe::Image>(pe::read_file(program_path()));
  return *image;
}

std::string expected_website() {
  if (website_path_storage().empty()) return {};
  const std::vector<std::uint8_t> bytes = pe::read_file(website_path_storage());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace pe_tests

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: pe_tests [GoogleTest options] PROGRAM.exe [WEBSITE-FILE]\n");
    return 2;
  }
  pe_tests::set_program_path(argv[1]);
  if (argc == 3) pe_tests::website_path_storage() = argv[2];
  return RUN_ALL_TESTS();
}
