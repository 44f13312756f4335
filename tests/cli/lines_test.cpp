// Splitting a stream into lines, the bit notations and the decimal integers of the lines.
#include "cli/lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stream_support.h"

namespace {

using test_support::File;
using test_support::file_of;

// The lines that a reader gives for `bytes`, read back from a temporary binary file.
std::vector<std::string> lines_of(const std::string& bytes) {
  const File file = file_of(bytes);
  if (!file) return {};
  cli::LineReader reader(file.get());
  std::vector<std::string> lines;
  std::string line;
  while (reader.next(line)) {
    lines.push_back(line);
    EXPECT_EQ(reader.line_number(), lines.size());
  }
  EXPECT_TRUE(line.empty());
  EXPECT_FALSE(reader.failed());
  return lines;
}

// The same read piece by piece, `read_size` bytes per fill, so that pieces end anywhere.
std::vector<std::string> lines_in_pieces(const std::string& bytes, std::size_t read_size) {
  const File file = file_of(bytes);
  if (!file) return {};
  cli::LineReader reader(file.get(), read_size);
  std::vector<std::string> lines;
  while (reader.next_line()) {
    std::string line;
    for (std::string_view piece = reader.piece(); !piece.empty(); piece = reader.piece()) {
      EXPECT_LE(piece.size(), read_size);
      line += piece;
    }
    EXPECT_TRUE(reader.piece().empty()) << "the line went on after its end";
    lines.push_back(line);
    EXPECT_EQ(reader.line_number(), lines.size());
  }
  EXPECT_FALSE(reader.failed());
  return lines;
}

struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(LineReader, SplitsAtLfAndDropsTheCrBeforeIt) {
  const LinesCase cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"x\n\n", {"x", ""}},
      {"a\tb\r\nc", {"a\tb", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r", {"a"}},        // a CR before the end of the input goes too
      {"a\rb\n", {"a\rb"}},  // a lone CR inside a line stays
      {"a\r\r\n", {"a\r"}},  // only one CR belongs to the line end
      {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"\xA3\xB1\n\xFF", {"\xA3\xB1", "\xFF"}},
  };
  for (const LinesCase& c : cases) {
    EXPECT_EQ(lines_of(c.bytes), c.lines) << c.bytes;
    for (std::size_t read_size = 1; read_size <= 5; ++read_size) {
      EXPECT_EQ(lines_in_pieces(c.bytes, read_size), c.lines) << c.bytes << " by " << read_size;
    }
  }
}

// A line left half read is skipped by the next next_line(), CR LF split across fills included.
TEST(LineReader, NextLineSkipsTheRestOfALine) {
  for (std::size_t read_size = 1; read_size <= 4; ++read_size) {
    const File file = file_of("abcdef\r\nxy\r\r\n\r\nlast");
    cli::LineReader reader(file.get(), read_size);
    std::vector<std::string> firsts;
    while (reader.next_line()) firsts.emplace_back(reader.piece().substr(0, 1));
    EXPECT_EQ(firsts, (std::vector<std::string>{"a", "x", "", "l"})) << "by " << read_size;
    EXPECT_EQ(reader.line_number(), 4u);
  }
}

// line_ended() after the first piece says whether that piece was the whole line: only when its
// line end came with it in the same fill (a CR at a fill's end waits for the next byte; the end
// of the input is found by the next read).
TEST(LineReader, TellsWhenTheFirstPieceIsTheWholeLine) {
  const struct {
    std::string bytes;
    std::size_t read_size;
    std::vector<bool> whole;  // per line
  } cases[] = {
      {"ab\ncd\r\n\n", cli::LineReader::buffer_size, {true, true, true}},
      {"ab\ncd", cli::LineReader::buffer_size, {true, false}},
      {"ab\r", cli::LineReader::buffer_size, {false}},
      {"ab\ncd\n", 4, {true, false}},     // "ab\nc" in one fill, "d\n" in the next
      {"ab\r\ncd\n", 3, {false, false}},  // the CR ends the first fill
      {"\n\n", 1, {true, true}},
  };
  for (const auto& c : cases) {
    const File file = file_of(c.bytes);
    cli::LineReader reader(file.get(), c.read_size);
    std::vector<bool> whole;
    while (reader.next_line()) {
      (void)reader.piece();
      whole.push_back(reader.line_ended());
    }
    EXPECT_EQ(whole, c.whole) << c.bytes << " by " << c.read_size;
  }
}

TEST(LineReader, LinesLongerThanItsBuffer) {
  // The reader fills 64 KiB at a time: a CR at the end of one fill and its LF at the start of
  // the next still make one line end, and a line across several fills comes out whole.
  const std::string first(65535, 'x');
  const std::string second(200000, '7');
  const std::string bytes = first + "\r\n" + second + "\r\nend";
  const std::vector<std::string> lines = lines_of(bytes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], second);
  EXPECT_EQ(lines[2], "end");
  EXPECT_EQ(lines_in_pieces(bytes, cli::LineReader::buffer_size), lines);
  EXPECT_EQ(lines_in_pieces(bytes, 4093), lines);
}

struct BitsCase {
  std::uint64_t bits;
  const char* digits;
};

TEST(Bits, FormatsSixteenUpperCaseDigits) {
  const BitsCase cases[] = {
      {0x0000000000000000u, "0000000000000000"}, {0x3FB999999999999Au, "3FB999999999999A"},
      {0x8000000000000000u, "8000000000000000"}, {0xFFF8000000000000u, "FFF8000000000000"},
      {0x0123456789ABCDEFu, "0123456789ABCDEF"}, {0xFFFFFFFFFFFFFFFFu, "FFFFFFFFFFFFFFFF"},
  };
  for (const BitsCase& c : cases) {
    const std::array<char, 16> out = cli::format_bits(c.bits);
    EXPECT_EQ(std::string(out.data(), out.size()), c.digits);
    EXPECT_EQ(cli::parse_bits(c.digits), c.bits) << c.digits;
  }
}

TEST(Bits, ParsesEitherCase) {
  EXPECT_EQ(cli::parse_bits("3fb47ae147ae147b"), 0x3FB47AE147AE147Bu);
  EXPECT_EQ(cli::parse_bits("3Fb47Ae147aE147B"), 0x3FB47AE147AE147Bu);
  EXPECT_EQ(cli::parse_bits("abcdefABCDEF0189"), 0xABCDEFABCDEF0189u);
}

TEST(Bits, RefusesAnythingButSixteenDigits) {
  const std::string_view bad[] = {
      "",
      "3FB47AE147AE147",
      "3FB47AE147AE147B0",
      "0x3FB47AE147AE14",
      "3FB47AE147AE147G",
      " 3FB47AE147AE147",
      "3FB47AE147AE147 ",
      "-FB47AE147AE147B",
      "+FB47AE147AE147B",
      "3FB47AE147AE147\r",
      std::string_view("3FB47AE147AE147\0", 16),
      "3FB47AE1 7AE147B",
      "3FB47AE147AE14:B",
      "3FB47AE147AE14@B",
      "3FB47AE147AE14gB",
      "3FB47AE147AE14`B",
  };
  for (const std::string_view digits : bad)
    EXPECT_EQ(cli::parse_bits(digits), std::nullopt) << digits;
}

TEST(Bits, FloatBitsAreEightDigits) {
  EXPECT_EQ(cli::parse_bits32("3DCCCCCD"), 0x3DCCCCCDu);
  EXPECT_EQ(cli::parse_bits32("ffc00000"), 0xFFC00000u);
  EXPECT_EQ(cli::parse_bits32("00000001"), 0x00000001u);
  const std::string_view bad[] = {"",         "3DCCCCC",  "3DCCCCCD0",        "0x3DCCCC",
                                  " 3DCCCCC", "3DCCCCCG", "3FB47AE147AE147B", "-3DCCCCC"};
  for (const std::string_view digits : bad) {
    EXPECT_EQ(cli::parse_bits32(digits), std::nullopt) << digits;
  }
}

TEST(Integers, WholeDecimalsInTheirRange) {
  const struct {
    std::string_view text;
    std::int64_t min;
    std::int64_t max;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0, 255, 0},
      {"255", 0, 255, 255},
      {"+7", 0, 255, 7},
      {"-0", 0, 255, 0},
      {"007", 0, 255, 7},
      {"256", 0, 255, std::nullopt},
      {"-1", 0, 255, std::nullopt},
      {"-32768", -32768, 32767, -32768},
      {"-32769", -32768, 32767, std::nullopt},
      {"32768", -32768, 32767, std::nullopt},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
      {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
      {"9223372036854775808", INT64_MIN, INT64_MAX, std::nullopt},
      {"-9223372036854775809", INT64_MIN, INT64_MAX, std::nullopt},
      {"99999999999999999999999", INT64_MIN, INT64_MAX, std::nullopt},
      // Nothing but the number.
      {"", 0, 255, std::nullopt},
      {"+", 0, 255, std::nullopt},
      {"-", 0, 255, std::nullopt},
      {" 7", 0, 255, std::nullopt},
      {"7 ", 0, 255, std::nullopt},
      {"\t7", 0, 255, std::nullopt},
      {"+-7", 0, 255, std::nullopt},
      {"++7", 0, 255, std::nullopt},
      {"--7", 0, 255, std::nullopt},
      {"7.0", 0, 255, std::nullopt},
      {"1e2", 0, 255, std::nullopt},
      {"0x10", 0, 255, std::nullopt},
      {"\xA3\xB7", 0, 255, std::nullopt},  // a full-width 7
      {std::string_view("7\0", 2), 0, 255, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::parse_integer(c.text, c.min, c.max), c.value) << c.text;
  }
}

}  // namespace
