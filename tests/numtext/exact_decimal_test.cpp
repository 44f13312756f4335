// Texts read as exact decimals: the grammar of to_number with every digit kept, and the limits
// that keep the scan bounded.
#include "numtext/exact_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "arith/big_uint.h"
#include "numtext/scan.h"
#include "numtext/to_number.h"
#include "xorshift.h"

namespace {

using numtext::ExactDecimal;
using numtext::ExactStatus;
using test_support::Random;

struct Case {
  std::string_view text;
  bool has_digits;
  bool negative;
  std::string_view digits;
  std::int64_t exponent;
  std::size_t end;  // bytes taken by the number
};

TEST(ExactDecimal, TheGrammarOfToNumber) {
  const Case cases[] = {
      {"10000", true, false, "1", 4, 5},
      {"１００００", true, false, "1", 4, 10},
      {" 8", true, false, "8", 0, 2},
      {"\t\n\v\f\r 8", true, false, "8", 0, 7},
      {"　８％", true, false, "8", 0, 4},  // ideographic space, full-width 8, percent ignored
      {"12.5", true, false, "125", -1, 4},
      {"１２．５", true, false, "125", -1, 8},
      {"-3", true, true, "3", 0, 2},
      {"－３", true, true, "3", 0, 4},
      {"+.5", true, false, "5", -1, 3},
      {".5e1", true, false, "5", 0, 4},
      {"5.", true, false, "5", 0, 2},
      {"0005", true, false, "5", 0, 4},
      {"5.e2", true, false, "5", 2, 4},
      {"1e3", true, false, "1", 3, 3},
      {"1E3", true, false, "1", 3, 3},
      {"1d3", true, false, "1", 3, 3},
      {"1D3", true, false, "1", 3, 3},
      {"１ｅ３", true, false, "1", 3, 6},
      {"1e+3", true, false, "1", 3, 4},
      {"1e-3", true, false, "1", -3, 4},
      {"1e5.5", true, false, "1", 5, 3},
      {"1e0005", true, false, "1", 5, 6},
      {"1,000", true, false, "1", 0, 1},
      {"1 000", true, false, "1", 0, 1},
      {"1e", true, false, "1", 0, 1},  // a letter without digits is not part of the number
      {"1e+", true, false, "1", 0, 1},
      {"1e-x", true, false, "1", 0, 1},
      {"10,000", true, false, "1", 1, 2},
      {"1.2.3", true, false, "12", -1, 3},
      {"5+3", true, false, "5", 0, 1},
      {"12abc", true, false, "12", 0, 2},
      {"100元", true, false, "1", 2, 3},
      {"0.08", true, false, "8", -2, 4},
      {"0.0800", true, false, "8", -2, 6},
      {"0.075", true, false, "75", -3, 5},
      {"1.500", true, false, "15", -1, 5},
      {"1050", true, false, "105", 1, 4},
      {"-0", true, true, "", 0, 2},
      {"-0.0", true, true, "", 0, 4},
      {"0e5", true, false, "", 0, 3},
      {"-0e99999", true, true, "", 0, 8},
      // Every digit is kept: no cut at 24, no rounding.
      {"1.2345678901234567890123456789", true, false, "12345678901234567890123456789", -28, 30},
      {"0.00499999999999999999999999999", true, false, "499999999999999999999999999", -29, 31},
      {"9007199254740993", true, false, "9007199254740993", 0, 16},
      {"2823e18", true, false, "2823", 18, 7},
      // A zero byte ends the text.
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      {std::string_view("12\0" "34", 5), true, false, "12", 0, 2},
      // clang-format on
  };
  const std::string_view nothing[] = {"",    "   ", "abc", ".",   "-",    "+",     "--1", "+-1",
                                      ".e1", "inf", "nan", "约8", "$100", "￥100", "e5",  "－"};
  for (const Case& c : cases) {
    const ExactDecimal d = numtext::scan_exact_decimal(c.text);
    EXPECT_EQ(d.status, ExactStatus::ok) << c.text;
    EXPECT_EQ(d.has_digits, c.has_digits) << c.text;
    EXPECT_EQ(d.negative, c.negative) << c.text;
    EXPECT_EQ(d.significand(), c.digits) << c.text;
    EXPECT_EQ(d.exponent, c.exponent) << c.text;
    EXPECT_EQ(d.end, c.end) << c.text;
  }
  for (const std::string_view text : nothing) {
    const ExactDecimal d = numtext::scan_exact_decimal(text);
    EXPECT_EQ(d.status, ExactStatus::ok) << text;
    EXPECT_FALSE(d.has_digits) << text;
    EXPECT_FALSE(d.negative) << text;
    EXPECT_EQ(d.count, 0u) << text;
    EXPECT_EQ(d.end, 0u) << text;
  }
}

// Random texts of digits, points, signs, exponent letters, white space, full-width forms and
// other bytes: wherever the number has at most 24 significant digits (and an exponent below the
// 5200 where scan_number holds it), the exact scan finds the N and X of scan_number, which
// to_number uses.
TEST(ExactDecimal, AgreesWithScanNumberUpTo24Digits) {
  static constexpr std::string_view kPieces[] = {
      "0",  "1",  "5",  "9",  "0",  "0",  "3",  "7",   ".",     ".",         "e",   "E",
      "d",  "D",  "+",  "-",  " ",  "x",  "%",  ",",   "\t",    "０",        "５",  "９",
      "．", "－", "＋", "ｅ", "Ｄ", "　", "元", "000", "00000", "123456789", "\xA3"};
  Random random{0x9E3779B97F4A7C15};
  int compared = 0;
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int length = random.in(1, 14);
    for (int i = 0; i < length; ++i) text += kPieces[random.next() % std::size(kPieces)];
    const ExactDecimal exact = numtext::scan_exact_decimal(text);
    if (exact.status != ExactStatus::ok) continue;
    if (exact.count > 24 || exact.exponent > 5000 || exact.exponent < -5000) continue;
    const numtext::ScanResult scan = numtext::scan_number(text);
    ASSERT_EQ(exact.has_digits, scan.has_digits) << text;
    ASSERT_EQ(exact.negative, scan.negative) << text;
    arith::BigUint<4> n;  // below 10^24
    for (const char ch : exact.significand()) {
      n.mul_add_small(10, static_cast<std::uint32_t>(ch - '0'));
    }
    ASSERT_EQ(n.bits64(64), scan.n_high) << text;
    ASSERT_EQ(n.bits64(0), scan.n_low) << text;
    ASSERT_EQ(exact.exponent, scan.x) << text;
    ++compared;
  }
  EXPECT_GT(compared, 100000);
}

TEST(ExactDecimal, OneHundredSignificantDigitsAtMost) {
  const std::string hundred(100, '7');
  const std::string limit_cases[] = {
      hundred,
      hundred + "000",   // trailing zeros before the point go into X
      hundred + ".000",  // and after it are dropped
      "0.00" + hundred,  // leading zeros are not significant
      "-" + hundred + "e-50abc",
  };
  for (const std::string& text : limit_cases) {
    const ExactDecimal d = numtext::scan_exact_decimal(text);
    EXPECT_EQ(d.status, ExactStatus::ok) << text;
    EXPECT_EQ(d.significand(), hundred) << text;
  }
  EXPECT_EQ(numtext::scan_exact_decimal(hundred + "000").exponent, 3);
  EXPECT_EQ(numtext::scan_exact_decimal("0.00" + hundred).exponent, -102);

  const std::string too_many[] = {
      hundred + "1",
      hundred + ".1",
      hundred + "0000000001",  // a zero between digits is significant
      "1" + std::string(99, '0') + "1",
      "１" + std::string(100, '0') + "５",  // full-width digits count alike
      std::string(1000000, '1'),
  };
  for (const std::string& text : too_many) {
    const ExactDecimal d = numtext::scan_exact_decimal(text);
    EXPECT_EQ(d.status, ExactStatus::too_many_digits) << text.substr(0, 120);
    EXPECT_TRUE(d.has_digits);
  }
}

TEST(ExactDecimal, ExponentsUpTo10To15) {
  struct Limit {
    std::string text;
    ExactStatus status;
    std::int64_t exponent;
  };
  const Limit limits[] = {
      {"1e1000000000000000", ExactStatus::ok, 1000000000000000},
      {"1e-1000000000000000", ExactStatus::ok, -1000000000000000},
      {"25e-999999999999999", ExactStatus::ok, -999999999999999},
      {"1e1000000000000001", ExactStatus::exponent_out_of_range, 0},
      {"1e-1000000000000001", ExactStatus::exponent_out_of_range, 0},
      {"1e99999999999999999999999999999", ExactStatus::exponent_out_of_range, 0},
      {"1e" + std::string(1000000, '9'), ExactStatus::exponent_out_of_range, 0},
      {"0e" + std::string(1000000, '9'), ExactStatus::ok, 0},  // zero whatever the exponent
      {"1e0000000000000000000000000000000000000000042", ExactStatus::ok, 42},
  };
  for (const Limit& c : limits) {
    const ExactDecimal d = numtext::scan_exact_decimal(c.text);
    EXPECT_EQ(d.status, c.status) << c.text.substr(0, 60);
    EXPECT_EQ(d.exponent, c.exponent) << c.text.substr(0, 60);
    EXPECT_EQ(d.end, c.text.size()) << c.text.substr(0, 60);
  }
}

TEST(ExactDecimal, LongTextsOfZeros) {
  const std::string zeros(1000000, '0');
  struct Long {
    std::string text;
    std::string_view digits;
    std::int64_t exponent;
  };
  const Long cases[] = {
      {"1" + zeros, "1", 1000000},         {"1." + zeros, "1", 0},
      {"0." + zeros + "1", "1", -1000001}, {zeros + "25" + zeros + "e-1000000", "25", 0},
      {"3" + zeros + "3", "", 0},  // too many: checked below
  };
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
    const ExactDecimal d = numtext::scan_exact_decimal(cases[i].text);
    EXPECT_EQ(d.status, ExactStatus::ok) << i;
    EXPECT_EQ(d.significand(), cases[i].digits) << i;
    EXPECT_EQ(d.exponent, cases[i].exponent) << i;
  }
  EXPECT_EQ(numtext::scan_exact_decimal(cases[4].text).status, ExactStatus::too_many_digits);
}

}  // namespace
