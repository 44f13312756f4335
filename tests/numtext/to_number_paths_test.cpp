// The quick paths of to_number against the paths they stand in for: the 128-bit product against
// the 32-bit one, the product chain in registers against ext_mul_portable step by step, the
// single-byte scan against the folding scan, and the results decided without products (exact
// small integers, certain infinities and zeros) against the full conversion.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bits.h"
#include "full_width.h"
#include "numtext/detail/conversion.h"
#include "numtext/detail/significand80.h"
#include "numtext/scan.h"
#include "numtext/to_number.h"
#include "xorshift.h"

namespace {

using numtext::ScanResult;
using numtext::Significand80;

using test_support::bits;

using test_support::Random;

// Operands whose pieces stress the sums and carries: runs of ones and zeros, single bits.
Significand80 operand(Random& random) {
  static constexpr std::uint64_t kPatterns[] = {0,
                                                ~0ull,
                                                0xFFFF0000FFFF0000,
                                                0x0000FFFF0000FFFF,
                                                0x8000000000000000,
                                                0x7FFF7FFF7FFF7FFF,
                                                0x0000000000008000,
                                                0xFFFFFFFFFFFF8000};
  const std::uint64_t r = random.next();
  const bool patterned = (r & 3) == 0;
  const std::uint64_t low =
      patterned ? kPatterns[(r >> 2) % 8] ^ (random.next() & 0xFF & (r >> 40)) : random.next();
  const auto high =
      static_cast<std::uint16_t>(0x8000 | (patterned ? 0x7FFF & (r >> 16) : random.next()));
  // Exponents across the whole range, and near the limits of the product's range.
  std::uint16_t exponent = 0;
  switch ((r >> 8) % 4) {
    case 0: exponent = static_cast<std::uint16_t>(1 + random.next() % 32766); break;
    case 1:
      exponent = static_cast<std::uint16_t>(8100 + random.next() % 200);
      break;  // sum near 16319
    case 2:
      exponent = static_cast<std::uint16_t>(24480 + random.next() % 200);
      break;  // sum near 49149
    default:
      exponent = static_cast<std::uint16_t>(16300 + random.next() % 200);
      break;  // result near 1
  }
  return Significand80{((r >> 12) & 1) != 0, exponent, high, low};
}

TEST(ExtMulWide, AgreesWithThePortableProduct) {
  if (!numtext::ext_mul_is_wide) GTEST_SKIP() << "no 128-bit arithmetic on this host";
#if defined(__SIZEOF_INT128__)
  Random random{0x2545F4914F6CDD1D};
  for (int n = 0; n < 1000000; ++n) {
    const Significand80 a = operand(random);
    const Significand80 b = operand(random);
    const Significand80 expected = numtext::ext_mul_portable(a, b);
    ASSERT_EQ(numtext::ext_mul_wide(a, b), expected)
        << std::hex << a.exponent << ' ' << a.significand_high << ' ' << a.significand_low << " × "
        << b.exponent << ' ' << b.significand_high << ' ' << b.significand_low;
  }
  // Zeros and infinities, either side.
  const Significand80 specials[] = {numtext::ext_zero(false),
                                    numtext::ext_zero(true),
                                    numtext::ext_infinity(false),
                                    numtext::ext_infinity(true),
                                    Significand80{false, 16383, 0x8000, 0},
                                    Significand80{true, 1, 0xFFFF, ~0ull},
                                    Significand80{false, 32766, 0xFFFF, ~0ull}};
  for (const auto& a : specials) {
    for (const auto& b : specials)
      EXPECT_EQ(numtext::ext_mul_wide(a, b), numtext::ext_mul_portable(a, b));
  }
#endif
}

// Every exponent the tables cover and a little beyond, for values whose chains end anywhere
// from zero to infinity.
TEST(ScaleByPow10, AgreesWithTheChainOfPortableProducts) {
  const Significand80 values[] = {
      Significand80{false, 16383, 0x8000, 0},  // 1
      Significand80{false, 16446, 0xFFFF,
                    0xFFFFFFFFFFFF0000},  // 2^64 − 1, cut as the conversion does
      Significand80{false, 16462, 0xD3C2, 0x1BCECCEDA1000000},  // 10^24
      Significand80{true, 16446, 0x8AC7, 0x230489E800000000},   // −10^19
      Significand80{false, 1, 0x8000, 0},                       // smallest
      Significand80{false, 120, 0xC000, 0x1234},                // near the bottom
      Significand80{false, 32766, 0xFFFF, ~0ull},               // largest
      Significand80{false, 32600, 0x8000, 1},                   // near the top
      numtext::ext_zero(true),
      numtext::ext_infinity(false),
  };
  for (const auto& x : values) {
    for (std::int32_t X = -5210; X <= 5210; ++X) {
      ASSERT_EQ(numtext::scale_by_pow10(x, X), numtext::scale_by_pow10_portable(x, X))
          << "X = " << X << " exponent " << x.exponent;
    }
  }
  Random random{0x9E3779B97F4A7C15};
  for (int n = 0; n < 200000; ++n) {
    const Significand80 x = operand(random);
    const auto X = static_cast<std::int32_t>(random.next() % 10421) - 5210;
    ASSERT_EQ(numtext::scale_by_pow10(x, X), numtext::scale_by_pow10_portable(x, X))
        << "X = " << X << std::hex << " x " << x.exponent << ' ' << x.significand_high << ' '
        << x.significand_low;
  }
}

// The conversion of a scan result without any shortcut: N into the Significand80, cut when X != 0,
// scaled by the portable products, rounded.
double full_conversion(const ScanResult& scan) {
  if (!scan.has_digits) return 0.0;
  if (scan.n_high == 0 && scan.n_low == 0) return scan.negative ? -0.0 : 0.0;
  Significand80 v{false, static_cast<std::uint16_t>(numtext::extended_scale), scan.n_high,
                  scan.n_low};
  while ((v.significand_high & 0x8000) == 0) {
    v.significand_high = static_cast<std::uint16_t>(std::uint64_t{v.significand_high} << 1 |
                                                    v.significand_low >> 63);
    v.significand_low <<= 1;
    --v.exponent;
  }
  if (scan.x > 5200) return numtext::ext_to_double(numtext::ext_infinity(scan.negative));
  if (scan.x < -5200) return scan.negative ? -0.0 : 0.0;
  if (scan.x != 0) {
    v.significand_low &= ~std::uint64_t{0xFFFF};
    v = numtext::scale_by_pow10_portable(v, static_cast<std::int32_t>(scan.x));
  }
  v.sign = scan.negative;
  return numtext::ext_to_double(v);
}

// N of every length from 1 to 80 bits (powers of two, all-ones, powers of ten, nines), with
// every X: the certain infinities and zeros and the exact integers fall where the full
// conversion puts them.
TEST(ScanToNumber, QuickResultsAgreeWithTheFullConversion) {
  struct N {
    std::uint16_t high;
    std::uint64_t low;
  };
  std::vector<N> ns;
  for (int b = 0; b < 80; ++b) {
    ns.push_back(b < 64 ? N{0, std::uint64_t{1} << b}
                        : N{static_cast<std::uint16_t>(1u << (b - 64)), 0});
    ns.push_back(b < 64 ? N{0, (std::uint64_t{1} << b << 1) - 1}
                        : N{static_cast<std::uint16_t>((1u << (b - 63)) - 1), ~0ull});
  }
  std::uint64_t ten = 1, nines = 9;
  for (int d = 0; d < 19; ++d, ten *= 10, nines = nines * 10 + 9) {
    ns.push_back(N{0, ten});
    ns.push_back(N{0, nines});
  }
  ns.push_back(N{0xD3C2, 0x1BCECCEDA1000000});  // 10^24
  ns.push_back(N{0xD3C2, 0x1BCECCEDA0FFFFFF});  // 10^24 − 1, 24 nines
  ns.push_back(N{0, 9007199254740993});         // 2^53 + 1: rounded at X = 0, not exact
  for (const N& n : ns) {
    for (std::int64_t x = -5202; x <= 5202; ++x) {
      for (bool negative : {false, true}) {
        const ScanResult scan{true, negative, n.high, n.low, x};
        ASSERT_EQ(bits(numtext::scan_to_number(scan)), bits(full_conversion(scan)))
            << std::hex << n.high << ' ' << n.low << std::dec << "e" << x;
      }
    }
  }
}

TEST(ToNumber, NearTheEdgesOfTheRange) {
  struct Case {
    const char* text;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"1e309", 0x7FF0000000000000},
      {"-1e309", 0xFFF0000000000000},
      {"0.1e310", 0x7FF0000000000000},
      {"123e307", 0x7FF0000000000000},
      {"1e308", 0x7FE1CCF385EBC8A0},
      {"9.99999999999999999999999e308", 0x7FF0000000000000},
      {"999999999999999999999999e285", 0x7FF0000000000000},
      {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF},
      {"1.797693134862315807e308", 0x7FEFFFFFFFFFFFFF},
      {"4.9406564584124654e-324", 0x0000000000000001},
      {"2.4703282292062328e-324", 0x0000000000000001},
      {"2.4703282292062327e-324", 0x0000000000000000},
      {"1e-325", 0x0000000000000000},
      {"1e-326", 0x0000000000000000},
      {"-1e-326", 0x8000000000000000},
      {"999999999999999999999999e-349", 0x0000000000000000},
      {"123456789012345678e-343", 0x0000000000000000},
      {"9007199254740991", 0x433FFFFFFFFFFFFF},
      {"-9007199254740991", 0xC33FFFFFFFFFFFFF},
      {"9007199254740992", 0x4340000000000000},
      {"18446744073709551615", 0x43F0000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(bits(numtext::to_number(c.text)), c.expected) << c.text;
}

// The same characters in full-width forms (full_width.h) make the scan go through the folding
// table from the first byte, so the two scans meet on every text of single bytes.
using test_support::full_width;

TEST(ScanNumber, SingleByteScanAgreesWithTheFoldingScan) {
  const char* const texts[] = {
      "-1.2345678901234567e+123",
      "1.2345678901234567e-123",
      "0",
      "-0",
      "0.000",
      "000.0001",
      ".5",
      "5.",
      "+.5e1",
      "1234567890123456789",
      "12345678901234567890",
      "1.234567890123456789",
      "1.2345678901234567890",
      "0.0000000001234567890123456789",
      "9999999999999999999e-5",
      "10000000000000000000",
      "1000000000000000000",
      "1.000000000000000000e5",
      "100e-2",
      "1e5201",
      "1e5200",
      "1e99999",
      "-1e-99999",
      "1d-3",
      "1D+3",
      "1e",
      "1e+",
      "1E+x",
      "1e-",
      "  \t\n8",
      "8 ",
      "1,000",
      "12abc",
      "-",
      "+",
      ".",
      ".e1",
      "--1",
      "+-1",
      "1.2.3",
      "5+3",
      "12345678.12345678",
      "1234567812345678.1",
      "0.12345678123456781",
      "00000000000000000000001",
      "1e00000000000000000000005",
      "7.5%",
      "1e0005",
      "1e5.5",
  };
  for (const char* text : texts) {
    const std::string wide = full_width(text);
    EXPECT_EQ(numtext::scan_number(text), numtext::scan_number(wide)) << text;
  }
  // Random texts of digits, points, signs, letters and spaces.
  static constexpr char kAlphabet[] = "0123456789000009999.+-eEdD x";
  Random random{0xD1B54A32D192ED03};
  std::string text;
  for (int n = 0; n < 200000; ++n) {
    text.clear();
    const std::uint64_t length = random.next() % 32;
    for (std::uint64_t i = 0; i < length; ++i)
      text += kAlphabet[random.next() % (sizeof kAlphabet - 1)];
    ASSERT_EQ(numtext::scan_number(text), numtext::scan_number(full_width(text))) << text;
  }
}

// A full-width character where the single-byte scan stops may carry the number on: the folding
// scan reads it.
TEST(ScanNumber, FullWidthCharactersAfterSingleBytes) {
  struct Case {
    const char* text;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"1２", 0x4028000000000000},        // 12
      {"1.５", 0x3FF8000000000000},       // 1.5
      {"1e１", 0x4024000000000000},       // 10
      {"1e+１", 0x4024000000000000},      // 10
      {"1e1０", 0x4202A05F20000000},      // 1e10
      {"-．5", 0xBFE0000000000000},       // −0.5
      {"1e5201０", 0x7FF0000000000000},   // held at 5201: the rest is skipped
      {"1\xA3", 0x3FF0000000000000},      // a lone lead byte at the end
      {"1\xD4\xBC", 0x3FF0000000000000},  // a character without a single-byte form
      {"１２３４５６７８９０１２３４５６７８９０１", 0x441AC53A7E04BCDA},
  };
  for (const auto& c : cases) EXPECT_EQ(bits(numtext::to_number(c.text)), c.expected) << c.text;
}

// Both forms of to_number run the single-byte scan and the conversion in one function; each
// must give what the scan result's own conversion gives, on texts of every kind: long runs of
// digits (the hand-over at the 20th), full-width characters (the folding scan from the start),
// a zero byte inside (the end of either text), and bounded texts cut just before bytes that
// would carry the number on.
TEST(ToNumber, BothFormsAgreeWithTheScanResultsConversion) {
  static constexpr std::string_view kPieces[] = {"0",
                                                 "1",
                                                 "5",
                                                 "9",
                                                 "00000000",
                                                 "12345678",
                                                 ".",
                                                 "-",
                                                 "+",
                                                 "e",
                                                 "E3",
                                                 "d-2",
                                                 "e999999",
                                                 " ",
                                                 "x",
                                                 "１",
                                                 "．",
                                                 "\xA3",
                                                 std::string_view("\0", 1)};
  Random random{0x9E3779B97F4A7C15};
  std::string text;
  for (int n = 0; n < 300000; ++n) {
    text.clear();
    const std::uint64_t count = random.next() % 12;
    for (std::uint64_t i = 0; i < count; ++i) {
      text += kPieces[random.next() % std::size(kPieces)];
    }
    const std::string_view whole(text);
    const std::string_view c_text(text.c_str());  // up to the first zero byte
    ASSERT_EQ(bits(numtext::to_number(whole)),
              bits(numtext::scan_to_number(numtext::scan_number(whole))))
        << text;
    ASSERT_EQ(bits(numtext::to_number(text.c_str())),
              bits(numtext::scan_to_number(numtext::scan_number(c_text))))
        << text;
    const std::string_view cut =
        whole.substr(0, static_cast<std::size_t>(random.next() % (whole.size() + 1)));
    ASSERT_EQ(bits(numtext::to_number(cut)),
              bits(numtext::scan_to_number(numtext::scan_number(cut))))
        << text << " cut at " << cut.size();
  }
}

}  // namespace

namespace {

// The bounded form's whole numbers of 1 to 15 digits alone (the days of a calculation) against
// the scan result's conversion: every length from 1 to 17 digits, with leading zeros, the
// largest of 15 digits and the first of 16, and the same digits with a byte after them.
TEST(ToNumber, WholeNumbersAloneAsTheScanResultsConversion) {
  static constexpr std::string_view kCases[] = {"0",
                                                "7",
                                                "00",
                                                "000000000000000",
                                                "999999999999999",
                                                "1000000000000000",
                                                "9007199254740993",
                                                "0000000000000001",
                                                "123456789012345",
                                                "1234567890123456",
                                                "3650",
                                                "0365",
                                                "1631"};
  const auto expect_agree = [](std::string_view text) {
    ASSERT_EQ(bits(numtext::to_number(text)),
              bits(numtext::scan_to_number(numtext::scan_number(text))))
        << '"' << text << '"';
    ASSERT_EQ(bits(numtext::to_number(text)), bits(numtext::to_number(std::string(text).c_str())))
        << '"' << text << '"';
  };
  for (const std::string_view text : kCases) expect_agree(text);
  Random random{0x2545F4914F6CDD1D};
  std::string text;
  for (int n = 0; n < 200000; ++n) {
    text.clear();
    const std::uint64_t count = 1 + random.next() % 17;
    const std::uint64_t zeros = random.next() % 4 == 0 ? random.next() % count : 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      text += static_cast<char>('0' + (i < zeros ? 0 : random.next() % 10));
    }
    expect_agree(text);
    static constexpr char kAfter[] = {'.', 'e', ' ', 'x', '-', '/', ':'};
    text += kAfter[random.next() % std::size(kAfter)];
    expect_agree(text);
  }
}

}  // namespace
