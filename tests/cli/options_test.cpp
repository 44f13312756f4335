// The companion's command line.
#include "cli/options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using cli::Mode;
using testing::HasSubstr;

cli::ParsedOptions parse(std::initializer_list<const char*> args) {
  const std::vector<const char*> list(args);
  return cli::parse_options(list);
}

struct GoodCase {
  std::initializer_list<const char*> args;
  Mode mode;
  std::int32_t digits;
  bool gbk;
  bool help;
};

TEST(Options, Accepted) {
  const GoodCase cases[] = {
      {{}, Mode::calculate, 0, false, false},
      {{"--gbk"}, Mode::calculate, 0, true, false},
      {{"--to-number"}, Mode::to_number, 0, false, false},
      {{"--to-text", "--gbk"}, Mode::to_text, 0, true, false},
      {{"--gbk", "--gbk", "--to-text"}, Mode::to_text, 0, true, false},
      {{"--round", "2"}, Mode::round, 2, false, false},
      {{"--round", "-1"}, Mode::round, -1, false, false},
      {{"--round", "+3"}, Mode::round, 3, false, false},
      {{"--round=0"}, Mode::round, 0, false, false},
      {{"--round=-2147483648"}, Mode::round, -2147483647 - 1, false, false},
      {{"--round", "2147483647", "--gbk"}, Mode::round, 2147483647, true, false},
      {{"--exact"}, Mode::exact, 0, false, false},
      {{"--gbk", "--exact"}, Mode::exact, 0, true, false},
      {{"--help"}, Mode::calculate, 0, false, true},
      {{"-h"}, Mode::calculate, 0, false, true},
      {{"--help", "--bogus"}, Mode::calculate, 0, false, true},  // --help ends the options
      {{"--to-number", "--help", "--to-text"}, Mode::to_number, 0, false, true},
  };
  for (const GoodCase& c : cases) {
    const cli::ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.mode, c.mode);
    EXPECT_EQ(parsed.options.digits, c.digits);
    EXPECT_EQ(parsed.options.gbk, c.gbk);
    EXPECT_EQ(parsed.options.help, c.help);
  }
}

TEST(Options, KindGoesWithToText) {
  const struct {
    std::initializer_list<const char*> args;
    cli::Kind kind;
  } cases[] = {
      {{"--to-text"}, cli::Kind::f64},  // the default
      {{"--to-text", "--kind", "u8"}, cli::Kind::u8},
      {{"--to-text", "--kind=i16"}, cli::Kind::i16},
      {{"--kind", "i32", "--to-text"}, cli::Kind::i32},  // in either order
      {{"--gbk", "--kind=i64", "--to-text"}, cli::Kind::i64},
      {{"--to-text", "--kind", "f32", "--gbk"}, cli::Kind::f32},
      {{"--to-text", "--kind", "f64"}, cli::Kind::f64},
  };
  for (const auto& c : cases) {
    const cli::ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.mode, Mode::to_text);
    EXPECT_EQ(parsed.options.kind, c.kind);
  }
  // Other modes keep the default kind, and --help ends the reading before any check.
  EXPECT_EQ(parse({"--round", "2"}).options.kind, cli::Kind::f64);
  EXPECT_TRUE(parse({"--kind", "u8", "--help"}).options.help);
  EXPECT_EQ(parse({"--kind", "u8", "--help"}).error, "");
}

TEST(Options, Csv) {
  const struct {
    std::initializer_list<const char*> args;
    Mode mode;
    bool csv;
    std::uint64_t part;
  } cases[] = {
      {{}, Mode::calculate, false, 1},
      {{"--csv"}, Mode::calculate, true, 1},
      {{"--exact", "--csv"}, Mode::exact, true, 1},
      {{"--csv", "--gbk", "--part", "3"}, Mode::calculate, true, 3},
      {{"--part=9223372036854775807", "--csv", "--exact"}, Mode::exact, true, 9223372036854775807u},
  };
  for (const auto& c : cases) {
    const cli::ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.mode, c.mode);
    EXPECT_EQ(parsed.options.csv, c.csv);
    EXPECT_EQ(parsed.options.part, c.part);
  }
}

TEST(Options, FirstLine) {
  const struct {
    std::initializer_list<const char*> args;
    std::uint64_t first_line;
  } cases[] = {
      {{}, 1},
      {{"--first-line", "1000001"}, 1000001},
      {{"--first-line=7", "--exact"}, 7},
      {{"--to-number", "--first-line", "+2"}, 2},
      {{"--first-line", "9223372036854775807"}, 9223372036854775807u},
  };
  for (const auto& c : cases) {
    const cli::ParsedOptions parsed = parse(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.first_line, c.first_line);
  }
}

struct BadCase {
  std::initializer_list<const char*> args;
  const char* message;
};

TEST(Options, Refused) {
  const BadCase cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--to-number=1"}, "unknown option '--to-number=1'"},
      {{"--round"}, "option '--round' needs an integer"},
      {{"--round", "x"}, "not 'x'"},
      {{"--round", ""}, "not ''"},
      {{"--round="}, "not ''"},
      {{"--round", "2.5"}, "not '2.5'"},
      {{"--round", "2x"}, "not '2x'"},
      {{"--round", " 2"}, "not ' 2'"},
      {{"--round", "+-2"}, "not '+-2'"},
      {{"--round", "++2"}, "not '++2'"},
      {{"--round", "2147483648"}, "not '2147483648'"},
      {{"--round", "-2147483649"}, "not '-2147483649'"},
      {{"--to-number", "--to-text"}, "only one of"},
      {{"--to-text", "--round", "1"}, "only one of"},
      {{"--round", "1", "--round", "2"}, "only one of"},
      {{"--to-number", "--to-number"}, "only one of"},
      {{"--exact", "--to-number"}, "option '--to-number': only one of"},
      {{"--round", "2", "--exact"},
       "option '--exact': only one of --to-number, --to-text, "
       "--round and --exact may be given"},
      {{"--exact", "--exact"}, "only one of"},
      {{"--exact=1"}, "unknown option '--exact=1'"},
      {{"input.txt"}, "unexpected argument 'input.txt'"},
      {{"-"}, "unexpected argument '-'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      // --kind: only with --to-text, once, and with a known kind.
      {{"--kind", "u8"}, "option '--kind' needs --to-text"},
      {{"--kind=f64"}, "option '--kind' needs --to-text"},
      {{"--to-number", "--kind", "i32"}, "option '--kind' needs --to-text"},
      {{"--kind", "i16", "--round", "2"}, "option '--kind' needs --to-text"},
      {{"--to-text", "--kind"}, "option '--kind' needs one of u8, i16, i32, i64, f32, f64"},
      {{"--to-text", "--kind", "u16"}, "needs one of u8, i16, i32, i64, f32, f64, not 'u16'"},
      {{"--to-text", "--kind", "U8"}, "not 'U8'"},
      {{"--to-text", "--kind", ""}, "not ''"},
      {{"--to-text", "--kind="}, "not ''"},
      {{"--to-text", "--kind", " u8"}, "not ' u8'"},
      {{"--to-text", "--kind", "u8", "--kind", "u8"}, "option '--kind' may be given only once"},
      {{"--to-text", "--kinds=u8"}, "unknown option '--kinds=u8'"},
      // --first-line: a line number from 1.
      {{"--first-line"}, "option '--first-line' needs a line number from 1 to 9223372036854775807"},
      {{"--first-line", "0"}, "not '0'"},
      {{"--first-line", "-1"}, "not '-1'"},
      {{"--first-line="}, "not ''"},
      {{"--first-line", "1e6"}, "not '1e6'"},
      {{"--first-line", "9223372036854775808"}, "not '9223372036854775808'"},
      {{"--first-lines=2"}, "unknown option '--first-lines=2'"},
      {{"--first-line=1", "--first-line=5"}, "option '--first-line' may be given only once"},
      {{"--first-line", "1", "--exact", "--first-line", "1"}, "may be given only once"},
      // --csv: with the calculation only, once; --part only with --csv, once, from 1.
      {{"--csv", "--to-number"}, "option '--csv' goes with the calculation only"},
      {{"--round", "2", "--csv"}, "option '--csv' goes with the calculation only"},
      {{"--csv", "--to-text", "--kind", "u8"}, "option '--csv' goes with the calculation only"},
      {{"--csv", "--csv"}, "option '--csv' may be given only once"},
      {{"--csv=1"}, "unknown option '--csv=1'"},
      {{"--part", "2"}, "option '--part' needs --csv"},
      {{"--exact", "--part=1"}, "option '--part' needs --csv"},
      {{"--csv", "--part"}, "option '--part' needs a part number from 1 to 9223372036854775807"},
      {{"--csv", "--part", "0"}, "not '0'"},
      {{"--csv", "--part", "x"}, "not 'x'"},
      {{"--csv", "--part", "1", "--part", "2"}, "option '--part' may be given only once"},
  };
  for (const BadCase& c : cases) EXPECT_THAT(parse(c.args).error, HasSubstr(c.message));
}

}  // namespace

namespace {

TEST(Options, VersionEndsTheOptionsLikeHelp) {
  EXPECT_TRUE(parse({"--version"}).options.version);
  EXPECT_TRUE(parse({"--gbk", "--version", "--bogus"}).options.version);
  EXPECT_EQ(parse({"--version", "--bogus"}).error, "");
  EXPECT_FALSE(parse({"--help"}).options.version);
  EXPECT_EQ(parse({"--bogus", "--version"}).error, "unknown option '--bogus'");
}

}  // namespace
