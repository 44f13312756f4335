// to_number and its steps: folding, scanning, the 80-bit product and the final rounding.
#include "numtext/to_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "bits.h"
#include "numtext/detail/significand80.h"
#include "numtext/scan.h"
#include "xorshift.h"

namespace {

using numtext::FoldedChar;
using numtext::ScanResult;
using numtext::Significand80;

using test_support::bits;

struct TextCase {
  const char* text;
  std::uint64_t expected;
};

constexpr std::uint64_t kPlusZero = 0x0000000000000000;
constexpr std::uint64_t kMinusZero = 0x8000000000000000;
constexpr std::uint64_t kPlusInf = 0x7FF0000000000000;
constexpr std::uint64_t kMinusInf = 0xFFF0000000000000;

// The texts a user types, and the corners of the rounding rules.
constexpr TextCase kTexts[] = {
    {"10000", 0x40C3880000000000},
    {"１００００", 0x40C3880000000000},
    {"8", 0x4020000000000000},
    {" 8", 0x4020000000000000},
    {"\t8", 0x4020000000000000},
    {"\n\v\f\r8", 0x4020000000000000},
    {"８", 0x4020000000000000},
    {"　８", 0x4020000000000000},
    {"８％", 0x4020000000000000},
    {"12.5", 0x4029000000000000},
    {"１２．５", 0x4029000000000000},
    {"7.5%", 0x401E000000000000},
    {"７．５", 0x401E000000000000},
    {"-3", 0xC008000000000000},
    {"－３", 0xC008000000000000},
    {"+.5", 0x3FE0000000000000},
    {"＋．５", 0x3FE0000000000000},
    {".5e1", 0x4014000000000000},
    {"5.", 0x4014000000000000},
    {"0005", 0x4014000000000000},
    {"5.e2", 0x407F400000000000},
    {"1e3", 0x408F400000000000},
    {"1E3", 0x408F400000000000},
    {"1d3", 0x408F400000000000},
    {"1D3", 0x408F400000000000},
    {"１ｅ３", 0x408F400000000000},
    {"１Ｄ＋３", 0x408F400000000000},
    {"1e5.5", 0x40F86A0000000000},
    {"1e0005", 0x40F86A0000000000},
    {"1,000", 0x3FF0000000000000},
    {"1 000", 0x3FF0000000000000},
    {"1e", 0x3FF0000000000000},
    {"1e+", 0x3FF0000000000000},
    {"1e-x", 0x3FF0000000000000},
    {"1.e", 0x3FF0000000000000},
    {"10,000", 0x4024000000000000},
    {"1.2.3", 0x3FF3333333333333},
    {"5+3", 0x4014000000000000},
    {"5-3", 0x4014000000000000},
    {"12abc", 0x4028000000000000},
    {"100元", 0x4059000000000000},
    {"", kPlusZero},
    {"   ", kPlusZero},
    {"abc", kPlusZero},
    {".", kPlusZero},
    {"-", kPlusZero},
    {"+", kPlusZero},
    {"--1", kPlusZero},
    {"+-1", kPlusZero},
    {"- 1", kPlusZero},
    {".e1", kPlusZero},
    {"-.e1", kPlusZero},
    {"inf", kPlusZero},
    {"nan", kPlusZero},
    {"约8", kPlusZero},
    {"$100", kPlusZero},
    {"￥100", kPlusZero},
    {"0x10", kPlusZero},
    {"0e5", kPlusZero},
    {"-0", kMinusZero},
    {"-0.0", kMinusZero},
    {"-0e99999", kMinusZero},
    {"-.000", kMinusZero},
    {"0.08", 0x3FB47AE147AE147B},
    {"0.0800", 0x3FB47AE147AE147B},
    {"0.075", 0x3FB3333333333333},
    {"0.1", 0x3FB999999999999A},
    {"9007199254740993", 0x4340000000000000},          // exactly half a unit: not raised
    {"9007199254740995", 0x4340000000000001},          // half, although the upper neighbour is even
    {"2823e18", 0x4463211FD6E35BF7},                   // half a unit after the scaling: not raised
    {"18014398509481987", 0x4350000000000001},         // three quarters: raised
    {"75944227320162577631e-10", 0x41FC4A9B1CC04297},  // N cut to 64 bits before scaling
    {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
    {"2.2250738585072014e-308", 0x0010000000000000},
    {"1.7976931348623159e308", kPlusInf},
    {"1e400", kPlusInf},
    {"1e5200", kPlusInf},
    {"1e5201", kPlusInf},
    {"1e99999", kPlusInf},
    {"-1e400", kMinusInf},
    {"1e-400", kPlusZero},
    {"1e-5200", kPlusZero},
    {"1e-5201", kPlusZero},
    {"-1e-400", kMinusZero},
    // Exponents past 5200 all act as 5201, however they are written.
    {"0.0001e5204", kPlusInf},
    {"1000e-5202", kPlusZero},
    {"1e00000000000000000000000000000000000003", 0x408F400000000000},
};

TEST(ToNumber, TextsGiveTheirNumbers) {
  for (const auto& c : kTexts) {
    EXPECT_EQ(bits(numtext::to_number(c.text)), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(bits(numtext::to_number(std::string_view(c.text))), c.expected)
        << '"' << c.text << '"';
  }
}

// A written exponent past the bound is held at ±5201 and then added to the digits' own
// exponent, so long mantissas bring the sum back into range (numtext/scan.h): what counts is
// X, not the exponent as written.
TEST(ToNumber, HeldExponentIsAddedToTheDigitsOwn) {
  const std::string zeros_10000(10000, '0');
  const std::string zeros_5200(5200, '0');
  const std::string zeros_5199(5199, '0');
  const std::string zeros_5300(5300, '0');
  const struct {
    std::string text;
    std::int64_t x;  // the scan's X; N is 1 in every case
    std::uint64_t expected;
  } cases[] = {
      {"1" + zeros_10000 + "e-10000", 10000 - 5201, kPlusInf},
      {"0." + zeros_5200 + "1e5202", 0, 0x3FF0000000000000},    // 1
      {"0." + zeros_5199 + "1e5202", 1, 0x4024000000000000},    // 10
      {"-0." + zeros_5200 + "1e99999", 0, 0xBFF0000000000000},  // -1
      {"1" + zeros_5300 + "e-99999", 99, bits(numtext::to_number("1e99"))},
      {"1e5202", 5201, kPlusInf},
      {"1e-5202", -5201, kPlusZero},
  };
  for (const auto& c : cases) {
    const std::string_view shown = std::string_view(c.text).substr(0, 12);
    EXPECT_EQ(bits(numtext::to_number(c.text.c_str())), c.expected) << shown;
    const ScanResult scan = numtext::scan_number(c.text);
    EXPECT_EQ(scan.n_low, 1u) << shown;
    EXPECT_EQ(scan.x, c.x) << shown;
  }
}

TEST(ToNumber, AbsentTextIsPositiveZero) {
  EXPECT_EQ(bits(numtext::to_number(static_cast<const char*>(nullptr))), kPlusZero);
  EXPECT_EQ(bits(numtext::to_number(std::string_view())), kPlusZero);
}

// The significant digits: 24 are kept, a 25th rounds the 24th half up, the rest only move the
// exponent; the values follow from the N and X that the scan forms.
TEST(ToNumber, DigitsBeyondTheTwentyFourth) {
  struct Case {
    const char* text;
    ScanResult scan;
  };
  const Case cases[] = {
      // 24 digits kept as they are.
      {"123456789012345678901234", {true, false, 0x1A24, 0x9B1F10A06C96AFF2, 0}},
      // 25th below 5: dropped, the 24 kept; trailing zeros of the 24 then go into X.
      {"1234567890123456789012344", {true, false, 0x1A24, 0x9B1F10A06C96AFF2, 1}},
      {"1000000000000000000000004", {true, false, 0, 1, 24}},
      // 25th 5 or more: the 24th raised, no zeros dropped after that.
      {"1234567890123456789012345", {true, false, 0x1A24, 0x9B1F10A06C96AFF3, 1}},
      {"9999999999999999999999995", {true, false, 0xD3C2, 0x1BCECCEDA1000000, 1}},
      {"1234567890123456789012395", {true, false, 0x1A24, 0x9B1F10A06C96AFF8, 1}},
      // Uncollected digits before the point raise X, after it they are ignored.
      {"123456789012345678901234999.5", {true, false, 0x1A24, 0x9B1F10A06C96AFF3, 3}},
      {"0.0000123456789012345678901234999", {true, false, 0x1A24, 0x9B1F10A06C96AFF3, -28}},
      {"1.00000000000000000000000000001", {true, false, 0, 1, 0}},
      {"-12.50e1", {true, true, 0, 125, 0}},
      {"0.075", {true, false, 0, 75, -3}},
      {"-0", {true, true, 0, 0, 0}},
      {"+", {false, false, 0, 0, 0}},
      {"  \xA3\xAD\xA3\xB1\xA3\xAE\xA3\xB2\xA3\xE5\xA3\xAD\xA3\xB3", {true, true, 0, 12, -4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numtext::scan_number(c.text), c.scan) << c.text;
  }
}

// Long texts: folding, scanning and scaling stay exact whatever the length.
TEST(ToNumber, LongTexts) {
  const std::string zeros(100000, '0'), zeros_5200(5200, '0'), zeros_5000(5000, '0');
  struct Case {
    std::string text;
    std::uint64_t expected;
  };
  const Case cases[] = {
      // Exponents are held at 5201: 10^100000 × 10^-5201 is still infinite.
      {"1" + zeros + "e-100000", kPlusInf},
      {"0." + zeros + "1e100001", kPlusZero},
      {"1" + zeros_5200 + "e-5200", 0x3FF0000000000000},
      {"0." + zeros_5000 + "1e5001", 0x3FF0000000000000},
      {"-0." + zeros_5000 + "15e5001", 0xBFF8000000000000},
      {"0." + zeros + "1", kPlusZero},
      {"-0." + zeros + "1", kMinusZero},
      {"1" + zeros, kPlusInf},
      {"-" + zeros + "8", 0xC020000000000000},
      {"8." + zeros + "9", 0x4020000000000000},
      {std::string(50000, ' ') + "8", 0x4020000000000000},
      // 25000 ideographic spaces (A1 A1) are skipped; with one A1 less, the last one pairs
      // with "8" into a character that is not folded.
      {std::string(50000, '\xA1') + "8", 0x4020000000000000},
      {std::string(49999, '\xA1') + "8", kPlusZero},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::to_number(c.text.c_str())), c.expected) << c.text.substr(0, 40);
  }
}

// The bounded form stops at its length and at a zero byte, like the C text.
TEST(ToNumber, BoundedTexts) {
  struct Case {
    std::string_view text;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {std::string_view("125", 2), 0x4028000000000000},
      {std::string_view("1e35", 3), 0x408F400000000000},
      {std::string_view("1e-", 2), 0x3FF0000000000000},
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      {std::string_view("12\0" "5", 4), 0x4028000000000000},
      // clang-format on
      {std::string_view("\xA3\xB5", 1), kPlusZero},  // the lead byte alone
      {std::string_view("7\xA3\xB5", 2), 0x401C000000000000},
      {std::string_view("-0", 1), kPlusZero},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::to_number(c.text)), c.expected) << c.text;
  }
}

TEST(ToNumber, NumbersAreTakenAsTheyAre) {
  EXPECT_EQ(bits(numtext::to_number(std::uint8_t{255})), 0x406FE00000000000);
  EXPECT_EQ(bits(numtext::to_number(std::int16_t{-32768})), 0xC0E0000000000000);
  EXPECT_EQ(bits(numtext::to_number(std::int32_t{-2147483647 - 1})), 0xC1E0000000000000);
  EXPECT_EQ(bits(numtext::to_number(std::int64_t{9007199254740993})), 0x4340000000000000);
  EXPECT_EQ(bits(numtext::to_number(std::int64_t{9007199254740995})), 0x4340000000000002);
  EXPECT_EQ(bits(numtext::to_number(std::int64_t{-9223372036854775807 - 1})), 0xC3E0000000000000);
  EXPECT_EQ(bits(numtext::to_number(0.1f)), 0x3FB99999A0000000);
  EXPECT_EQ(bits(numtext::to_number(-0.0)), kMinusZero);
}

// NaNs come back quiet with their sign and payload, as the floating-point unit loads them, the
// same on every build; a float's fraction moves to the top of the double's.
TEST(ToNumber, NaNsComeBackQuiet) {
  const struct {
    std::uint64_t in;
    std::uint64_t out;
  } doubles[] = {
      {0xFFFC00000000ABCD, 0xFFFC00000000ABCD},  // quiet: unchanged
      {0xFFF8000000000000, 0xFFF8000000000000},
      {0x7FF0000000000001, 0x7FF8000000000001},  // signalling: the quiet bit set
      {0xFFF60EECFC0AF942, 0xFFFE0EECFC0AF942},
      {0xFFF7FFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
      {0x7FF0000000000000, 0x7FF0000000000000},  // infinities are no NaNs
      {0xFFF0000000000000, 0xFFF0000000000000},
  };
  for (const auto& c : doubles) {
    EXPECT_EQ(bits(numtext::to_number(std::bit_cast<double>(c.in))), c.out) << std::hex << c.in;
  }
  const struct {
    std::uint32_t in;
    std::uint64_t out;
  } floats[] = {
      {0xFFC00000, 0xFFF8000000000000},  // the default NaN
      {0x7FC00000, 0x7FF8000000000000},
      {0x7FFFFFFF, 0x7FFFFFFFE0000000},
      {0x7F800001, 0x7FF8000020000000},  // signalling: quiet, payload on top
      {0xFFA00000, 0xFFFC000000000000},
      {0x7F800000, 0x7FF0000000000000},  // infinities
      {0xFF800000, 0xFFF0000000000000},
      {0x00000001, 0x36A0000000000000},  // the smallest subnormal, 2^-149, exactly
  };
  for (const auto& c : floats) {
    EXPECT_EQ(bits(numtext::to_number(std::bit_cast<float>(c.in))), c.out) << std::hex << c.in;
  }
}

// ---- fold_fullwidth -----------------------------------------------------------------------

TEST(FoldFullwidth, OneCharacter) {
  struct Case {
    std::string_view at;
    FoldedChar folded;
  };
  const Case cases[] = {
      {"5", {'5', 1}},
      {"\x7F", {0x7F, 1}},
      {"", {0, 0}},
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      {std::string_view("\0" "5", 2), {0, 0}},
      // clang-format on
      {"\xA3\xB0", {'0', 2}},
      {"\xA3\xB9", {'9', 2}},
      {"\xA3\xA1", {'!', 2}},
      {"\xA3\xA4", {'$', 2}},  // full-width yen sign
      {"\xA3\xAE", {'.', 2}},
      {"\xA3\xFE", {'~', 2}},  // full-width macron
      {"\xA3\xA0", {0xA3, 2}},
      {"\xA3\xFF", {0xA3, 2}},
      {"\xA1\xA1", {' ', 2}},
      {"\xA1\xAB", {'~', 2}},
      {"\xA1\xEE", {'*', 2}},
      {"\xA1\xEF", {'*', 2}},
      {"\xA1\xA2", {0xA1, 2}},
      {"\xA2\xB1", {0xA2, 2}},
      {"\xD4\xBC", {0xD4, 2}},
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      {"\x81" "5", {0x81, 2}},   // the trail byte is taken whatever it is
      // clang-format on
      {"\xA3", {0, 0}},  // a lone lead byte ends the text
      {std::string_view("\xA3\0", 2), {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numtext::fold_fullwidth(c.at.data(), c.at.data() + c.at.size()), c.folded) << c.at;
  }
}

TEST(FoldFullwidth, WholeText) {
  struct Case {
    std::string_view text;
    std::string_view folded;
  };
  const Case cases[] = {
      {"", ""},
      {"１２．５％", "12.5%"},
      {"　＋８", " +8"},
      {"约８元", "约8元"},
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      {"\x81" "5" "\xA3\xB5", "\x81" "55"},
      // clang-format on
      {"12\xA3", "12"},
      // A byte after an escape is a literal of its own: kept on one line.
      // clang-format off
      {std::string_view("1\0" "2", 3), "1"},
      // clang-format on
      {"ＡＢＣａｂｃ～￥￣", "ABCabc~$~"},
  };
  for (const auto& c : cases) {
    char out[64];
    const std::size_t n = numtext::fold_fullwidth(c.text, out);
    EXPECT_EQ(std::string_view(out, n), c.folded) << c.text;
    EXPECT_EQ(out[n], '\0');
  }
}

// Folding decides the pairing: the trail byte of a character never starts a number.
TEST(FoldFullwidth, TrailBytesAreNotDigits) {
  // A byte after an escape is a literal of its own: kept on one line.
  // clang-format off
  EXPECT_EQ(bits(numtext::to_number("\x81" "5")), kPlusZero);
  EXPECT_EQ(bits(numtext::to_number("\xA3" "5")), kPlusZero);
  EXPECT_EQ(bits(numtext::to_number("7\x81" "5")), 0x401C000000000000);
  // clang-format on
}

// ---- ext_mul --------------------------------------------------------------------------------

Significand80 ext(bool sign, std::uint16_t exponent, std::uint16_t high, std::uint64_t low) {
  return Significand80{sign, exponent, high, low};
}

TEST(ExtMul, TruncatedProductAndItsRounding) {
  struct Case {
    Significand80 a, b, product;
  };
  const Case cases[] = {
      // 10 × 10 = 100, exact; signs combine.
      {ext(false, 16386, 0xA000, 0), ext(false, 16386, 0xA000, 0), ext(false, 16389, 0xC800, 0)},
      {ext(true, 16386, 0xA000, 0), ext(false, 16386, 0xA000, 0), ext(true, 16389, 0xC800, 0)},
      {ext(true, 16383, 0x8000, 0), ext(true, 16383, 0x8000, 0), ext(false, 16383, 0x8000, 0)},
      // (2^79 + 1)^2: T = 2^94 + 2^16 is shifted to 2^95 + 2^17: bit 17 set, exponent one less.
      {ext(false, 16383, 0x8000, 1), ext(false, 16383, 0x8000, 1), ext(false, 16383, 0x8000, 2)},
      // All ones squared: ext_mul keeps ...FFFA, four units below the exact ...FFFE.
      {ext(false, 16383, 0xFFFF, ~0ull), ext(false, 16383, 0xFFFF, ~0ull),
       ext(false, 16384, 0xFFFF, 0xFFFFFFFFFFFFFFFA)},
      // Bits 0..15 of T against 0x8000: 1.5 × b and 1.25 × b leave halves and quarters.
      // ...0000.8 with bit 16 set: raised; ...0004.8 with bit 16 clear: not raised.
      {ext(false, 16383, 0xC000, 0), ext(false, 16383, 0xAAAA, 0xAAAAAAAAAAAA0001),
       ext(false, 16383, 0xFFFF, 0xFFFFFFFFFFFF0002)},
      {ext(false, 16383, 0xC000, 0), ext(false, 16383, 0xAAAA, 0xAAAAAAAAAAAA0003),
       ext(false, 16383, 0xFFFF, 0xFFFFFFFFFFFF0004)},
      // ...0001.25 stays, ...0002.5 stays (even), ...0003.75 is raised.
      {ext(false, 16383, 0xA000, 0), ext(false, 16383, 0xCCCC, 0xCCCCCCCCCCCC0001),
       ext(false, 16383, 0xFFFF, 0xFFFFFFFFFFFF0001)},
      {ext(false, 16383, 0xA000, 0), ext(false, 16383, 0xCCCC, 0xCCCCCCCCCCCC0002),
       ext(false, 16383, 0xFFFF, 0xFFFFFFFFFFFF0002)},
      {ext(false, 16383, 0xA000, 0), ext(false, 16383, 0xCCCC, 0xCCCCCCCCCCCC0003),
       ext(false, 16383, 0xFFFF, 0xFFFFFFFFFFFF0004)},
      // A raise that carries out of all 80 bits: 2^80 − 1 would need one more unit.
      {ext(false, 16383, 0xC000, 0), ext(false, 16383, 0xAAAA, 0xAAAAAAAAAAAAAAAB),
       ext(false, 16384, 0x8000, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numtext::ext_mul(c.a, c.b), c.product);
  }
}

// The ten low piece products are never formed, so ext_mul may fall short of the exact product:
// (2^80 − 1) × (2^79 + 2^64 − 1) rounds exactly to ...FFFF, ext_mul gives ...FFFB.
TEST(ExtMul, LowProductsAreLeftOut) {
  const Significand80 a = ext(false, 16383, 0xFFFF, ~0ull);
  const Significand80 b = ext(false, 16383, 0x8000, 0xFFFFFFFFFFFFFFFF);
  EXPECT_EQ(numtext::ext_mul(a, b), ext(false, 16384, 0x8000, 0xFFFFFFFFFFFFFFFB));
}

// The product as the rule states it, step by step: the fifteen piece products with i + j >= 4
// summed into T (as six 16-bit pieces), T normalised, bits 16..95 kept and rounded by bits 0..15.
Significand80 piecewise_mul(const Significand80& a, const Significand80& b) {
  std::uint64_t pa[5], pb[5];
  for (int i = 0; i < 4; ++i) {
    pa[i] = (a.significand_low >> (16 * i)) & 0xFFFF;
    pb[i] = (b.significand_low >> (16 * i)) & 0xFFFF;
  }
  pa[4] = a.significand_high;
  pb[4] = b.significand_high;
  std::uint64_t t[7] = {};  // t[k] collects the weight 2^(16k)
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i + j < 4) continue;
      const std::uint64_t product = pa[i] * pb[j];
      const int k = i + j - 4;
      t[k] += product & 0xFFFF;
      t[k + 1] += product >> 16;
    }
  }
  for (int k = 0; k < 6; ++k) {
    t[k + 1] += t[k] >> 16;
    t[k] &= 0xFFFF;
  }
  EXPECT_EQ(t[6], 0u);  // T < 2^96
  int exponent = a.exponent + b.exponent - 16382;
  if ((t[5] & 0x8000) == 0) {
    for (int k = 5; k > 0; --k) t[k] = ((t[k] << 1) | (t[k - 1] >> 15)) & 0xFFFF;
    t[0] = (t[0] << 1) & 0xFFFF;
    --exponent;
  }
  std::uint64_t low = t[1] | t[2] << 16 | t[3] << 32 | t[4] << 48;
  std::uint64_t high = t[5];
  if (t[0] > 0x8000 || (t[0] == 0x8000 && (t[1] & 1) != 0)) {
    if (++low == 0 && ++high == 0x10000) {
      high = 0x8000;
      ++exponent;
    }
  }
  return ext(a.sign != b.sign, static_cast<std::uint16_t>(exponent),
             static_cast<std::uint16_t>(high), low);
}

TEST(ExtMul, AgreesWithThePiecewiseRule) {
  test_support::Random random{0x9E3779B97F4A7C15};
  auto next = [&random] { return random.next(); };
  // Random significands, and ones with long runs of ones and zeros in their pieces.
  const std::uint64_t patterns[] = {
      0, ~0ull, 0xFFFF0000FFFF0000, 0x0000FFFF0000FFFF, 0x8000000000000000, 0x7FFF7FFF7FFF7FFF};
  for (int n = 0; n < 200000; ++n) {
    const std::uint64_t r = next();
    const bool patterned = (r & 3) == 0;
    const std::uint64_t la = patterned ? patterns[r % 6] ^ (next() & 0xFF) : next();
    const std::uint64_t lb = patterned ? patterns[(r >> 8) % 6] : next();
    const auto ha = static_cast<std::uint16_t>(0x8000 | (patterned ? 0x7FFF : next()));
    const auto hb = static_cast<std::uint16_t>(0x8000 | next());
    const Significand80 a =
        ext((r >> 20) & 1, static_cast<std::uint16_t>(12000 + (next() % 8000)), ha, la);
    const Significand80 b =
        ext((r >> 21) & 1, static_cast<std::uint16_t>(12000 + (next() % 8000)), hb, lb);
    const Significand80 expected = piecewise_mul(a, b);  // exponents well inside the range
    const Significand80 got = numtext::ext_mul(a, b);
    ASSERT_EQ(got, expected) << std::hex << ha << ' ' << la << " × " << hb << ' ' << lb;
  }
}

TEST(ExtMul, RangeLimits) {
  const Significand80 one = ext(false, 16383, 0x8000, 0);
  const Significand80 inf = numtext::ext_infinity(false);
  const Significand80 zero = numtext::ext_zero(false);
  struct Case {
    Significand80 a, b, product;
  };
  const Case cases[] = {
      {inf, one, inf},
      {one, numtext::ext_infinity(true), numtext::ext_infinity(true)},
      {zero, one, zero},
      {numtext::ext_zero(true), one, numtext::ext_zero(true)},
      // Exponent sums: above 49149 infinity at once, 16319 or less zero at once.
      {ext(false, 32766, 0x8000, 0), ext(false, 16384, 0x8000, 0), inf},
      {ext(false, 32766, 0x8000, 0), ext(false, 16383, 0x8000, 0), ext(false, 32766, 0x8000, 0)},
      {ext(false, 32766, 0xC000, 0), ext(false, 16383, 0xC000, 0), inf},  // 1.5 × 1.5 carries
      {ext(false, 1, 0x8000, 0), ext(false, 16318, 0xFFFF, 0), zero},
      {ext(false, 1, 0x8000, 0), ext(false, 16383, 0x8000, 0), ext(false, 1, 0x8000, 0)},
      {ext(false, 1, 0x8000, 0), ext(false, 16382, 0xFFFF, 0), zero},  // exponent 0
      {ext(true, 1, 0x8000, 0), ext(false, 16382, 0xFFFF, 0), numtext::ext_zero(true)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numtext::ext_mul(c.a, c.b), c.product);
  }
}

// ---- ext_to_double ----------------------------------------------------------------------------

TEST(ExtToDouble, RoundsHalfTowardZero) {
  struct Case {
    Significand80 x;
    std::uint64_t expected;
  };
  constexpr std::uint16_t e53 = 16383 + 53;
  const Case cases[] = {
      {ext(false, 16383, 0x8000, 0), 0x3FF0000000000000},
      {ext(true, 16383, 0x8000, 0), 0xBFF0000000000000},
      {ext(false, 0, 0, 0), kPlusZero},
      {ext(true, 0, 0, 0), kMinusZero},
      {numtext::ext_infinity(false), kPlusInf},
      {numtext::ext_infinity(true), kMinusInf},
      // 2^53 + 1: half, not raised; 2^53 + 3: half, not raised (even though up is even).
      {ext(false, e53, 0x8000, 0x0000000004000000), 0x4340000000000000},
      {ext(false, e53, 0x8000, 0x000000000C000000), 0x4340000000000001},
      {ext(false, e53, 0x8000, 0x0000000004000001), 0x4340000000000001},
      {ext(false, e53, 0x8000, 0x0000000003FFFFFF), 0x4340000000000000},
      // A carry out of the 53 bits.
      {ext(false, 16383, 0xFFFF, 0xFFFFFFFFFC000001), 0x4000000000000000},
      {ext(false, 16383, 0xFFFF, 0xFFFFFFFFFC000000), 0x3FFFFFFFFFFFFFFF},
      // The top of the range: E = 1023 largest finite, a carry into 1024 gives infinity.
      {ext(false, 16383 + 1023, 0xFFFF, 0xFFFFFFFFF8000000), 0x7FEFFFFFFFFFFFFF},
      {ext(false, 16383 + 1023, 0xFFFF, 0xFFFFFFFFFC000001), kPlusInf},
      {ext(true, 16383 + 1023, 0xFFFF, 0xFFFFFFFFFC000000), 0xFFEFFFFFFFFFFFFF},
      {ext(false, 16383 + 1024, 0x8000, 0), kPlusInf},
      {ext(false, 16383 - 1022, 0x8000, 0), 0x0010000000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::ext_to_double(c.x)), c.expected)
        << c.x.exponent << ' ' << std::hex << c.x.significand_high << ' ' << c.x.significand_low;
  }
}

// Below 2^-1022 the 80-bit value is rounded once to a unit of 2^-1074, an exact half staying.
TEST(ExtToDouble, Subnormals) {
  struct Case {
    Significand80 x;
    std::uint64_t expected;
  };
  auto e = [](int binary) { return static_cast<std::uint16_t>(16383 + binary); };
  const Case cases[] = {
      // 2^-1023 and 2^-1074 exactly.
      {ext(false, e(-1023), 0x8000, 0), 0x0008000000000000},
      {ext(true, e(-1023), 0x8000, 0), 0x8008000000000000},
      {ext(false, e(-1074), 0x8000, 0), 0x0000000000000001},
      // 2^-1023 × (1 + 2^-52): at 52 bits of precision that is exactly half a unit: stays.
      {ext(false, e(-1023), 0x8000, 0x0000000008000000), 0x0008000000000000},
      {ext(false, e(-1023), 0x8000, 0x0000000008000001), 0x0008000000000001},
      {ext(false, e(-1023), 0x8000, 0x0000000018000000), 0x0008000000000001},
      // Just below 2^-1022: the single rounding carries into the smallest normal Number.
      {ext(false, e(-1023), 0xFFFF, 0xFFFFFFFFF8000001), 0x0010000000000000},
      {ext(false, e(-1023), 0xFFFF, 0xFFFFFFFFF8000000), 0x000FFFFFFFFFFFFF},
      // 2^-1075 is half of the smallest subnormal: zero; anything above it rounds up.
      {ext(false, e(-1075), 0x8000, 0), kPlusZero},
      {ext(true, e(-1075), 0x8000, 0), kMinusZero},
      {ext(false, e(-1075), 0x8000, 1), 0x0000000000000001},
      {ext(false, e(-1075), 0xFFFF, 0), 0x0000000000000001},
      // 1.5 × 2^-1074 rounds to 2 units; 2^-1076 and below are zero.
      {ext(false, e(-1074), 0xC000, 0), 0x0000000000000001},
      {ext(false, e(-1074), 0xC000, 1), 0x0000000000000002},
      {ext(false, e(-1076), 0xFFFF, ~0ull), kPlusZero},
      {ext(false, e(-1077), 0xFFFF, ~0ull), kPlusZero},
      {ext(true, e(-5000), 0x8000, 0), kMinusZero},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::ext_to_double(c.x)), c.expected)
        << c.x.exponent - 16383 << ' ' << std::hex << c.x.significand_high << ' '
        << c.x.significand_low;
  }
}

TEST(ToNumber, SubnormalTexts) {
  const TextCase cases[] = {
      {"4.9406564584124654e-324", 0x0000000000000001},
      {"2.4703282292062328e-324", 0x0000000000000001},
      {"2.4703282292062327e-324", kPlusZero},
      {"-4e-324", 0x8000000000000001},
      {"1e-324", kPlusZero},
      {"-1e-330", kMinusZero},
      {"2.225073858507201e-308", 0x000FFFFFFFFFFFFF},
      {"1.1125369292536007e-308", 0x0008000000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::to_number(c.text)), c.expected) << c.text;
  }
}

// ---- scale_by_pow10 --------------------------------------------------------------------------

// The factors go from the smallest power up: 10^-19 is 10^-3 then 10^-16, and the result is that
// of the two products, not of a single 10^-19.
TEST(ScaleByPow10, SmallestFactorFirst) {
  const Significand80 one = ext(false, 16383, 0x8000, 0);
  const Significand80 step = numtext::ext_mul(
      numtext::ext_mul(one, numtext::pow10_entry(true, 0, 3)), numtext::pow10_entry(true, 1, 2));
  EXPECT_EQ(numtext::scale_by_pow10(one, -19), step);
  const Significand80 big =
      numtext::ext_mul(numtext::ext_mul(numtext::ext_mul(one, numtext::pow10_entry(false, 0, 5)),
                                        numtext::pow10_entry(false, 2, 7)),
                       numtext::pow10_entry(false, 4, 1));
  EXPECT_EQ(numtext::scale_by_pow10(one, 4096 + 7 * 64 + 5), big);
  EXPECT_EQ(numtext::scale_by_pow10(one, 3), ext(false, 16392, 0xFA00, 0));
  EXPECT_EQ(numtext::scale_by_pow10(one, 5201), numtext::ext_infinity(false));
  EXPECT_EQ(numtext::scale_by_pow10(one, -5201), numtext::ext_zero(false));
}

}  // namespace
