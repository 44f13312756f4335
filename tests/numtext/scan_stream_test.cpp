// The scans fed piece by piece against the whole-text scans: for every text and every place the
// text is cut, ScanStream gives scan_number's result field for field and a short text of the same
// Number, and ExactScanStream gives scan_exact_decimal's result.
#include "numtext/scan_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bits.h"
#include "numtext/exact_decimal.h"
#include "numtext/to_number.h"
#include "printable.h"
#include "xorshift.h"

namespace {

using numtext::ExactDecimal;
using numtext::ExactScanStream;
using numtext::ScanResult;
using numtext::ScanStream;
using test_support::Random;

using test_support::bits;

std::string describe(const ScanResult& r) {
  return testing::PrintToString(std::vector<std::int64_t>{r.has_digits, r.negative, r.n_high,
                                                          static_cast<std::int64_t>(r.n_low), r.x});
}

// The text for a message, cut after 200 characters.
std::string printable(std::string_view text) {
  const std::string out = test_support::printable(text);
  return out.size() > 200 ? out.substr(0, 200) + "... (" + std::to_string(text.size()) + " bytes)"
                          : out;
}

// The text in pieces that end at the given offsets (ascending, each at most text.size()).
template <class Stream>
Stream fed(std::string_view text, const std::vector<std::size_t>& cuts) {
  Stream s;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    s.feed(text.substr(from, cut - from));
    from = cut;
  }
  s.feed(text.substr(from));
  return s;
}

// ScanStream on `text` cut as given, against the whole text.
void check_number(std::string_view text, const std::vector<std::size_t>& cuts) {
  const ScanResult whole = numtext::scan_number(text);
  const ScanStream s = fed<ScanStream>(text, cuts);
  const ScanResult streamed = s.result();
  ASSERT_EQ(streamed, whole) << printable(text) << " cut at " << testing::PrintToString(cuts)
                             << ": " << describe(streamed) << " != " << describe(whole);
  const numtext::ShortNumberText shortened = s.short_text();
  ASSERT_LE(shortened.length, numtext::ShortNumberText::capacity);
  ASSERT_EQ(shortened.text[shortened.length], '\0');
  const std::uint64_t expected = bits(numtext::to_number(text));
  ASSERT_EQ(bits(numtext::to_number(shortened.c_str())), expected)
      << printable(text) << " as " << shortened.c_str();
  if (whole.x >= -5200 && whole.x <= 5200) {
    ASSERT_EQ(numtext::scan_number(shortened.view()), whole)
        << printable(text) << " as " << shortened.c_str();
  }
}

void check_exact(std::string_view text, const std::vector<std::size_t>& cuts) {
  const ExactDecimal whole = numtext::scan_exact_decimal(text);
  const ExactDecimal streamed = fed<ExactScanStream>(text, cuts).result();
  const std::string where = printable(text) + " cut at " + testing::PrintToString(cuts);
  ASSERT_EQ(streamed.status, whole.status) << where;
  ASSERT_EQ(streamed.has_digits, whole.has_digits) << where;
  ASSERT_EQ(streamed.negative, whole.negative) << where;
  ASSERT_EQ(streamed.significand(), whole.significand()) << where;
  ASSERT_EQ(streamed.exponent, whole.exponent) << where;
  ASSERT_EQ(streamed.end, whole.end) << where;
}

// Both streams on the text whole, cut once at every offset, and one byte at a time.
void check_every_cut(std::string_view text) {
  check_number(text, {});
  check_exact(text, {});
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    check_number(text, {cut});
    check_exact(text, {cut});
  }
  std::vector<std::size_t> bytes;
  for (std::size_t cut = 1; cut < text.size(); ++cut) bytes.push_back(cut);
  check_number(text, bytes);
  check_exact(text, bytes);
}

// Pieces joined (GCC 12 warns wrongly on chains of std::string operator+ with literals).
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (const std::string_view piece : pieces) out += piece;
  return out;
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The texts of to_number's own tables, the corners of the 25th digit, and texts whose number
// ends in every way the grammar has.
TEST(ScanStream, MatchesTheWholeTextOnTables) {
  // clang-format off
  const std::string texts[] = {
      "", " ", "10000", "１００００", " 8", "\t\n\v\f\r8", "　８％", "12.5", "１２．５", "-3",
      "－３", "+.5", "＋．５", ".5e1", "5.", "0005", "5.e2", "1e3", "1E3", "1d3", "1D3", "１ｅ３",
      "１Ｄ＋３", "1e5.5", "1e0005", "1,000", "1 000", "1e", "1e+", "1e-", "10,000", "1.2.3",
      "5+3", "5-3", "12abc", "100元", "abc", ".", "-", "+", "--1", "+-1", ".e1", "inf", "nan",
      "约8", "$100", "￥100", "0x10", "0e5", "-0", "-0.0", "-0e99999", "0.08", "0.0800", "0.075",
      "0.1", "9007199254740993", "9007199254740995", "2823e18", "18014398509481987",
      "75944227320162577631e-10", "1.7976931348623157e308", "2.2250738585072014e-308",
      "1.7976931348623159e308", "1e400", "1e5200", "1e5201", "1e99999", "-1e400", "1e-400",
      "1e-5200", "1e-5201", "-1e-400", "4.9406564584124654e-324", "2.4703282292062328e-324",
      // 24, 25 and 26 significant digits; the 25th rounds the 24th, a carry runs through nines.
      "123456789012345678901234", "1234567890123456789012345", "12345678901234567890123456",
      "1234567890123456789012344", "9999999999999999999999995", "999999999999999999999999.5",
      "0.9999999999999999999999995e-5", "1000000000000000000000000", "1000000000000000000000005",
      "1000000000000000000000004e3", "-0.00000000000000000000000000012345678901234567890123456",
      "12345678901234567890.12345678901234567890e-5200", "9999999999999999999999995e-5225",
      "9999999999999999999999995e-5224", "9999999999999999999999995e5175",
      "1000000000000000000000000e-5224", "1000000000000000000000000e-5225",
      "1e-5176", "1000000000000000000000000e5176", "１２３４５６７８９０１２３４５６７８９０１２３４５６",
      // Full-width points, signs and letters; two-byte characters without a single-byte form.
      "１．２Ｅ－３", "１．２ｄ＋３", "\xD4\xBC" "1", "1\xD4\xBC", "12\xA3", "12\xA3\xB3",
      "1e\xA3", "1e\xA3\xB5", "\xA1\xA1 \xA1\xA1-1", "1\xA1\xA1" "2",
      // A zero byte ends the text.
      std::string("12\0" "34", 5), std::string("1e\0" "5", 4), std::string("\xA3\0" "5", 3),
      std::string("\0" "5", 2),
  };
  // clang-format on
  for (const std::string& text : texts) check_every_cut(text);
}

// Long texts, whose digits and zeros the streams only count.
TEST(ScanStream, MatchesTheWholeTextOnLongTexts) {
  const std::string zeros = repeat("0", 3000);
  const std::string texts[] = {
      join({"1", zeros}),
      join({"1", zeros, "e-3000"}),
      join({"1", zeros, "e-2999"}),
      join({"0.", zeros, "1"}),
      join({"0.", zeros, "1e3000"}),
      join({"-.", zeros, "1e3001"}),
      join({repeat("9", 3000), ".", repeat("9", 3000)}),
      join({repeat("１", 500), "．", repeat("２", 500), "ｅ－１"}),
      join({zeros, "7", zeros, ".", zeros, "3"}),
      join({"1e", zeros, "5"}),
      join({"1e", repeat("9", 3000)}),
      join({"1.", repeat("1", 150), "e-", zeros}),
  };
  for (const std::string& text : texts) {
    check_number(text, {});
    check_exact(text, {});
    for (std::size_t cut = 0; cut <= text.size(); cut += 7) {
      check_number(text, {cut});
      check_exact(text, {cut});
    }
  }
}

// Random texts of the grammar's characters, single-byte and full-width, with the odd bytes
// that end a number, cut at every offset.
TEST(ScanStream, MatchesTheWholeTextOnRandomTextsCutAnywhere) {
  static constexpr std::string_view pieces[] = {
      "0",  "0",  "0",  "1",  "2",  "5",        "9",    "9",    ".",   "-",  "+",
      "e",  "E",  "d",  "D",  " ",  "x",        "%",    "０",   "５",  "９", "．",
      "－", "＋", "ｅ", "Ｄ", "　", "\xD4\xBC", "\xA3", "\xA1", "\x80"};
  constexpr auto kPieces = static_cast<std::int32_t>(std::size(pieces));
  Random random{0x5CA115CA115CA11ull};
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const int length = random.in(0, 40);
    // Often a plausible number first, so that long mantissas and exponents come up.
    if (random.in(0, 1) == 0) {
      const int digits = random.in(1, 30);
      for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + random.in(0, 9));
      if (random.in(0, 1) == 0) text += ".";
      if (random.in(0, 1) == 0) text += join({"e", std::to_string(random.in(-5300, 5300))});
    }
    for (int i = 0; i < length; ++i) {
      text += pieces[static_cast<std::size_t>(random.in(0, kPieces - 1))];
    }
    if (random.in(0, 20) == 0) {  // a zero byte somewhere
      const auto at =
          static_cast<std::size_t>(random.in(0, static_cast<std::int32_t>(text.size())));
      text.insert(at, 1, '\0');
    }
    check_every_cut(text);
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(ScanStream, ShortTextsOfTheCorners) {
  struct Case {
    std::string_view text;
    std::string_view short_text;
  };
  const std::string long_one = join({"1", repeat("0", 6000)});
  const Case cases[] = {
      {"", ""},
      {"abc", ""},
      {"-", ""},
      {"-0.000", "-0"},
      {"0e99999", "0"},
      {"  -0.000125\xA3\xB0"
       "e1",
       "-125e-5"},
      {"12.5", "125e-1"},
      {"10000", "1e4"},
      {"1234567890123456789012344", "123456789012345678901234e1"},
      {"1234567890123456789012345", "1234567890123456789012345"},  // N ...235, X = 1
      {"9999999999999999999999995", "9999999999999999999999995"},  // N = 10^24, X = 1
      {"1e5201", "1e5201"},
      {"-1e400", "-1e400"},
      {"1e-5201", "1e-5201"},
      {"-12e5200", "-12e5200"},
      {"-12e5201", "-1e5201"},
      {"0.001e-5199", "1e-5201"},
      {long_one, "1e5201"},
  };
  for (const Case& c : cases) {
    ScanStream s;
    s.feed(c.text);
    EXPECT_EQ(s.short_text().view(), c.short_text) << printable(c.text);
  }
}

}  // namespace
