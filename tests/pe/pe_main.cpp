// pe_tests checks a built Windows program; the program's path is its one argument besides the
// GoogleTest options.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "program.h"

namespace pe_tests {
namespace {
std::string& path_storage() {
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

}  // namespace pe_tests

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: pe_tests [GoogleTest options] PROGRAM.exe\n");
    return 2;
  }
  pe_tests::set_program_path(argv[1]);
  return RUN_ALL_TESTS();
}
