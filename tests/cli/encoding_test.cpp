// UTF-8 <-> GBK through the platform's converter. Literals of the program are compiled to GBK,
// so the UTF-8 side is written as u8"" literals, the GBK side as bytes.
#include "app/cli_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using cli::Conversion;

std::string_view utf8(std::u8string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

struct Case {
  std::string_view utf8;
  std::string_view gbk;
};

// Pairs that convert both ways, byte for byte.
const Case round_trips[] = {
    {"", ""},
    {"10000\t7\t8", "10000\t7\t8"},
    {utf8(u8"１２．５"), "\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5"},
    {utf8(u8"－３　８％"), "\xA3\xAD\xA3\xB3\xA1\xA1\xA3\xB8\xA3\xA5"},
    {utf8(u8"投资金额"), "\xCD\xB6\xD7\xCA\xBD\xF0\xB6\xEE"},
    {utf8(u8"€"), "\x80"},  // code page 936 keeps the euro sign at 0x80
    {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
};

TEST(Encoding, ConvertsBothWays) {
  for (const Case& c : round_trips) {
    std::string out = "left over";
    EXPECT_EQ(cli::utf8_to_gbk(c.utf8, out), Conversion::ok) << c.utf8;
    EXPECT_EQ(out, c.gbk) << c.utf8;
    out = "left over";
    EXPECT_EQ(cli::gbk_to_utf8(c.gbk, out), Conversion::ok) << c.utf8;
    EXPECT_EQ(out, c.utf8);
  }
}

TEST(Encoding, LongTextsConvertWhole) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    text += utf8(u8"８");
    expected += "\xA3\xB8";
  }
  std::string out;
  ASSERT_EQ(cli::utf8_to_gbk(text, out), Conversion::ok);
  EXPECT_EQ(out, expected);
  ASSERT_EQ(cli::gbk_to_utf8(expected, out), Conversion::ok);
  EXPECT_EQ(out, text);
}

TEST(Encoding, RefusesWhatUtf8CannotBe) {
  const std::string_view bad[] = {
      "\xFF",              // never a UTF-8 byte
      "8\x80",             // trail byte without lead
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // surrogate U+D800
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xE4\xB8",          // cut short at the end
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      "\xE4\xB8" "8",           // cut short before a digit
      // clang-format on
      "\xA3\xB1\xA3\xB2",  // GBK bytes
  };
  for (const std::string_view text : bad) {
    EXPECT_FALSE(cli::is_valid_utf8(text));
    std::string out;
    EXPECT_EQ(cli::utf8_to_gbk(text, out), Conversion::invalid_input);
  }
}

TEST(Encoding, ValidUtf8AtTheEdgesOfItsRanges) {
  const std::u8string_view good[] = {u8"\u007F", u8"\u0080",     u8"\u07FF",
                                     u8"\u0800", u8"\uD7FF",     u8"\uE000",
                                     u8"\uFFFF", u8"\U00010000", u8"\U0010FFFF"};
  for (const std::u8string_view text : good) EXPECT_TRUE(cli::is_valid_utf8(utf8(text)));
}

TEST(Encoding, ReportsCharactersThatGbkLacks) {
  const std::u8string_view lacking[] = {u8"8\U0001F600", u8"\u0E01", u8"\U00010000"};
  for (const std::u8string_view text : lacking) {
    std::string out;
    EXPECT_EQ(cli::utf8_to_gbk(utf8(text), out), Conversion::unmappable);
  }
}

TEST(Encoding, RefusesWhatGbkCannotBe) {
  const std::string_view bad[] = {
      "\xA3",      // lead byte at the end
      "8\xA3",     // lead byte at the end, after a digit
      "\x81\x20",  // a space cannot follow a lead byte
  };
  for (const std::string_view text : bad) {
    std::string out;
    EXPECT_EQ(cli::gbk_to_utf8(text, out), Conversion::invalid_input);
  }
}

}  // namespace
