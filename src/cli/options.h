#pragma once
// The command line of the companion: one mode at most, --kind with --to-text, --gbk, --help.
//
//   {}                       calculate, UTF-8
//   {"--to-number"}          to_number
//   {"--round", "-2"}        round with digits -2 (also written "--round=-2")
//   {"--gbk", "--to-text"}   to_text, texts taken and given as GBK bytes
//   {"--help", "--bogus"}    help: --help ends the reading of options
//   {"--version"}            version, which ends the reading of options as well
//   {"--round"}              error "option '--round' needs an integer"
//   {"--exact"}              calculate, with the exact return beside the window's
//   {"--to-text", "--round", "1"}   error: one mode at most
//   {"--to-text", "--kind", "i16"}  to_text of 16-bit integers (also "--kind=i16")
//   {"--to-text"}            to_text of Numbers: kind f64
//   {"--kind", "u8"}         error "option '--kind' needs --to-text"
//   {"--first-line", "1000001"}  the messages number the first input line 1000001
//   {"--first-line", "1", "--first-line", "2"}  error "option '--first-line' may be given only
//   once"
//   {"--csv"}                calculate over CSV records (cli/csv.h), a header first
//   {"--csv", "--exact", "--part", "3"}  --exact over CSV, the third part: no header written
//   {"--csv", "--to-text"}   error: --csv goes with the calculation only
//   {"--part", "2"}          error "option '--part' needs --csv"
//
// An error carries a one-line message; the program then exits with status 2.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// The name the companion gives itself in its messages, usage and version.
inline constexpr std::string_view program_name = "quenvar-calc";

enum class Mode { calculate, to_number, to_text, round, exact };

// The kind of value that --to-text reads from each line: 8-bit unsigned, 16-, 32- and 64-bit
// signed integers in decimal, a float or a Number by the hexadecimal digits of its bits.
enum class Kind { u8, i16, i32, i64, f32, f64 };

struct Options {
  Mode mode = Mode::calculate;
  std::int32_t digits = 0;       // for Mode::round
  Kind kind = Kind::f64;         // for Mode::to_text
  std::uint64_t first_line = 1;  // the number of the first input line in messages
  bool csv = false;              // CSV records with a header in place of tab-separated lines
  std::uint64_t part = 1;        // with csv: parts after the first write no header
  bool gbk = false;
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line is good
};

// `args` are the arguments after the program name.
[[nodiscard]] ParsedOptions parse_options(std::span<const char* const> args);

}  // namespace cli
