// UTF-8 <-> GBK through the platform's converter. Literals of the program are compiled to GBK,
// so the UTF-8 side is written as u8"" literals, the GBK side as bytes.
#include "cli/encoding.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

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

// ASCII is copied as it stands, not converted: that holds only if the system's own converter
// maps every ASCII byte to itself both ways, which is asked here directly.
std::string system_utf8_to_gbk(std::string_view utf8) {
#ifdef _WIN32
  std::wstring wide(utf8.size() + 1, L'\0');
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          wide.data(), static_cast<int>(wide.size()));
  std::string gbk(2 * utf8.size() + 1, '\0');
  BOOL defaulted = FALSE;
  const int m = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), n, gbk.data(),
                                    static_cast<int>(gbk.size()), nullptr, &defaulted);
  gbk.resize(m > 0 && !defaulted ? static_cast<std::size_t>(m) : 0);
  return gbk;
#else
  const iconv_t cd = iconv_open("CP936", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(utf8);
  std::string gbk(2 * utf8.size() + 1, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = gbk.data();
  std::size_t out_left = gbk.size();
  const std::size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  gbk.resize(r == static_cast<std::size_t>(-1) ? 0 : gbk.size() - out_left);
  return gbk;
#endif
}

std::string system_gbk_to_utf8(std::string_view gbk) {
#ifdef _WIN32
  std::wstring wide(gbk.size() + 1, L'\0');
  const int n =
      MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()),
                          wide.data(), static_cast<int>(wide.size()));
  std::string utf8(3 * gbk.size() + 1, '\0');
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(m > 0 ? static_cast<std::size_t>(m) : 0);
  return utf8;
#else
  const iconv_t cd = iconv_open("UTF-8", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(gbk);
  std::string utf8(3 * gbk.size() + 1, '\0');
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = utf8.data();
  std::size_t out_left = utf8.size();
  const std::size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  utf8.resize(r == static_cast<std::size_t>(-1) ? 0 : utf8.size() - out_left);
  return utf8;
#endif
}

TEST(Encoding, AsciiIsItselfInBothEncodingsAsTheSystemConvertsIt) {
  for (int c = 0; c < 0x80; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(system_utf8_to_gbk(one), one) << "byte " << c;
    EXPECT_EQ(system_gbk_to_utf8(one), one) << "byte " << c;
  }
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  std::string out;
  EXPECT_EQ(cli::utf8_to_gbk(all, out), Conversion::ok);
  EXPECT_EQ(out, all);
  EXPECT_EQ(cli::gbk_to_utf8(all, out), Conversion::ok);
  EXPECT_EQ(out, all);
}

TEST(Encoding, AsciiLengthStopsAtTheFirstByteAbove7F) {
  EXPECT_EQ(cli::ascii_length(""), 0u);
  EXPECT_EQ(cli::ascii_length("12.5\xA3\xB1"), 4u);
  // Every place in a text long enough for each of the word-wide loops.
  for (std::size_t at = 0; at < 70; ++at) {
    for (const char high : {'\x80', '\xA3', '\xFF'}) {
      std::string text(70, '7');
      text[at] = high;
      EXPECT_EQ(cli::ascii_length(text), at) << "at " << at;
    }
    EXPECT_EQ(cli::ascii_length(std::string(at, '\x7F')), at);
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
  // clang-format off
  const std::string_view texts[] = {
      "", "8", utf8(u8"１２．５"), utf8(u8"－３　８％"), utf8(u8"投资金额"), utf8(u8"€"),
      utf8(u8"a\U0001F600b"),                  // GBK lacks it
      "\xFF", "8\x80", "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\xE4\xB8", "\xE4\xB8" "8", "\xA3\xB1\xA3\xB2", "\xF0\x9F\x98",
  };
  // clang-format on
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
  const std::string_view pieces[] = {
      "7",          ".",          "\t",        utf8(u8"８"), utf8(u8"．"),
      utf8(u8"　"), utf8(u8"元"), utf8(u8"é"), utf8(u8"€"),  utf8(u8"\U00010000"),
      "\x80",       "\xC3",       "\xE4\xB8",  "\xF0\x9F"};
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
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{4097}, text.size()}) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = piece; cut < text.size(); cut += piece) cuts.push_back(cut);
    const Streamed s = stream_in_pieces(text, cuts);
    ASSERT_EQ(s.result, Conversion::ok) << "pieces of " << piece;
    EXPECT_EQ(s.gbk, expected) << "pieces of " << piece;
  }
}

// ASCII runs between characters, across the blocks and cut anywhere: the bytes of the system's
// converter for the whole text.
TEST(Utf8ToGbkStream, AsciiRunsBetweenCharacters) {
  std::string text;
  for (int i = 0; i < 1500; ++i) {  // about 12000 bytes
    text += "12.5";
    text += utf8(u8"８");
    if (i % 7 == 0) text += std::string(static_cast<std::size_t>(i % 61), '0');
  }
  const std::string expected = system_utf8_to_gbk(text);
  ASSERT_FALSE(expected.empty());
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{64},
                                  std::size_t{4095}, std::size_t{4096}, text.size()}) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = piece; cut < text.size(); cut += piece) cuts.push_back(cut);
    const Streamed s = stream_in_pieces(text, cuts);
    ASSERT_EQ(s.result, Conversion::ok) << "pieces of " << piece;
    EXPECT_EQ(s.gbk, expected) << "pieces of " << piece;
  }
}

// After a character that GBK lacks, nothing more goes to the sink, ASCII included.
TEST(Utf8ToGbkStream, NothingReachesTheSinkAfterAFault) {
  Collect sink;
  cli::Utf8ToGbk stream(sink);
  stream.feed("1");
  stream.feed(utf8(u8"\U0001F600"));
  stream.feed("777");
  stream.feed(utf8(u8"８"));
  EXPECT_EQ(stream.finish(), Conversion::unmappable);
  EXPECT_EQ(sink.bytes, "1");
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
