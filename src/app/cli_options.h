#pragma once
// The command line of the companion: one mode at most, --gbk, --help.
//
//   {}                       calculate, UTF-8
//   {"--to-number"}          to_number
//   {"--round", "-2"}        round with digits -2 (also written "--round=-2")
//   {"--gbk", "--to-text"}   to_text, texts taken and given as GBK bytes
//   {"--help", "--bogus"}    help: --help ends the reading of options
//   {"--round"}              error "option '--round' needs an integer"
//   {"--exact"}              calculate, with the exact return beside the window's
//   {"--to-text", "--round", "1"}   error: one mode at most
//
// An error carries a one-line message; the program then exits with status 2.
#include <cstdint>
#include <span>
#include <string>

namespace cli {

enum class Mode { calculate, to_number, to_text, round, exact };

struct Options {
  Mode mode = Mode::calculate;
  std::int32_t digits = 0;  // for Mode::round
  bool gbk = false;
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// `args` are the arguments after the program name.
[[nodiscard]] ParsedOptions parse_options(std::span<const char* const> args);

}  // namespace cli
