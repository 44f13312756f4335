// UTF-8 <-> GBK through the platform's converter. Literals of the program are compiled to GBK,
// so the UTF-8 side is written as u8"" literals, the GBK side as bytes.
#include "app/cli_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The streaming form, pieces cut anywhere: the same result and bytes as the whole text.
class Collect final : public cli::Utf8ToGbk::Sink {
 public:
  void put(std::string_view gbk) override {
    EXPECT_LE(gbk.size(), cli::Utf8ToGbk::block);
    bytes += gbk;
  }
  std::string bytes;
};

struct Streamed {
  Conversion result;
  std::string gbk;
};

Streamed stream_in_pieces(std::string_view text, const std::vector<std::size_t>& cuts) {
  Collect sink;
  cli::Utf8ToGbk stream(sink);
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    stream.feed(text.substr(from, cut - from));
    from = cut;
  }
  stream.feed(text.substr(from));
  const Conversion result = stream.finish();
  return {result, sink.bytes};
}

void expect_same_in_pieces(std::string_view text) {
  std::string whole;
  const Conversion expected = cli::utf8_to_gbk(text, whole);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const Streamed s = stream_in_pieces(text, {cut});
    ASSERT_EQ(s.result, expected) << "cut at " << cut << " of " << testing::PrintToString(text);
    if (expected == Conversion::ok) {
      ASSERT_EQ(s.gbk, whole) << "cut at " << cut;
    }
  }
  std::vector<std::size_t> every;
  for (std::size_t cut = 1; cut < text.size(); ++cut) every.push_back(cut);
  const Streamed s = stream_in_pieces(text, every);
  ASSERT_EQ(s.result, expected) << "byte by byte: " << testing::PrintToString(text);
  if (expected == Conversion::ok) {
    ASSERT_EQ(s.gbk, whole);
  }
}

TEST(Utf8ToGbkStream, GivesTheWholeTextsResultWhereverItIsCut) {
  const std::string_view texts[] = {
      "", "8", utf8(u8"１２．５"), utf8(u8"－３　８％"), utf8(u8"投资金额"), utf8(u8"€"),
      utf8(u8"a\U0001F600b"),                  // GBK lacks it
      "\xFF", "8\x80", "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xE4\xB8", "\xE4\xB8" "8", "\xA3\xB1\xA3\xB2", "\xF0\x9F\x98",
  };
  for (const std::string_view text : texts) expect_same_in_pieces(text);
}

TEST(Utf8ToGbkStream, BadUtf8AnywhereOutranksACharacterThatGbkLacks) {
  const std::string text = std::string(utf8(u8"1\U0001F600")) + std::string(9000, '7') + "\xFF";
  EXPECT_EQ(stream_in_pieces(text, {}).result, Conversion::invalid_input);
  EXPECT_EQ(stream_in_pieces(text, {5, 4096, 8190}).result, Conversion::invalid_input);
  std::string out;
  EXPECT_EQ(cli::utf8_to_gbk(text, out), Conversion::invalid_input);
  const std::string lacking = std::string(9000, '7') + std::string(utf8(u8"\U0001F600"));
  EXPECT_EQ(stream_in_pieces(lacking, {4095}).result, Conversion::unmappable);
}

TEST(Utf8ToGbkStream, RandomTextsCutAnywhere) {
  const std::string_view pieces[] = {"7", ".", "\t", utf8(u8"８"), utf8(u8"．"), utf8(u8"　"),
                                     utf8(u8"元"), utf8(u8"é"), utf8(u8"€"), utf8(u8"\U00010000"),
                                     "\x80", "\xC3", "\xE4\xB8", "\xF0\x9F"};
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const int length = static_cast<int>(state % 12);
    for (int i = 0; i < length; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      // Mostly good characters, so that good texts come up too.
      const auto pick = static_cast<std::size_t>(state % 40 < 36 ? state % 10 : 10 + state % 4);
      text += pieces[pick];
    }
    expect_same_in_pieces(text);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(Utf8ToGbkStream, TextsLongerThanABlock) {
  std::string text;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {  // 15000 bytes: characters cut at every block's end
    text += utf8(u8"８");
    expected += "\xA3\xB8";
  }
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                  std::size_t{4097}, text.size()}) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = piece; cut < text.size(); cut += piece) cuts.push_back(cut);
    const Streamed s = stream_in_pieces(text, cuts);
    ASSERT_EQ(s.result, Conversion::ok) << "pieces of " << piece;
    EXPECT_EQ(s.gbk, expected) << "pieces of " << piece;
  }
}

// The stream starts again after finish(): one object serves text after text.
TEST(Utf8ToGbkStream, StartsAgainAfterFinish) {
  Collect sink;
  cli::Utf8ToGbk stream(sink);
  stream.feed("\xE4\xB8");  // cut short
  EXPECT_EQ(stream.finish(), Conversion::invalid_input);
  sink.bytes.clear();
  stream.feed(utf8(u8"１"));
  EXPECT_EQ(stream.finish(), Conversion::ok);
  EXPECT_EQ(sink.bytes, "\xA3\xB1");
}

}  // namespace
