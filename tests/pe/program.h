#pragma once
// The program under test: the .exe named on the command line of pe_tests, read once.
//
//   pe_tests [GoogleTest options] path/to/Quenvar.exe
//   const pe::Image& exe = pe_tests::program();
#include <string>

#include "pe_image.h"

namespace pe_tests {

void set_program_path(std::string path);
const std::string& program_path();
const pe::Image& program();

}  // namespace pe_tests
