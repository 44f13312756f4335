#pragma once
// The program under test: the .exe named on the command line of pe_tests, read once.
//
//   pe_tests [GoogleTest options] path/to/Quenvar.exe [website.txt]
//   const pe::Image& exe = pe_tests::program();
//
// website.txt, when given, holds the configured website address as its only bytes.
#include <string>

#include "pe_image.h"

namespace pe_tests {

void set_program_path(std::string path);
const std::string& program_path();
const pe::Image& program();

// The configured website address from the file named on the command line, "" without one.
std::string expected_website();

}  // namespace pe_tests
