// The wide-product shortcut (numtext/detail/fast_scale.h) against the chain of Significand80
// products: every Number it decides must be the chain's, bit for bit, on every host. Random (N, X)
// pairs across the shortcut's range, N near powers of two and ten, and texts that lie next to the
// midpoints between adjacent doubles, where a wrong margin would show first. (Its table's rows
// are checked with number_to_text's, in number_to_text_digits_test.cpp.)
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bits.h"
#include "numtext/detail/conversion.h"
#include "numtext/detail/fast_scale.h"
#include "numtext/detail/scanner.h"
#include "numtext/scan.h"
#include "numtext/to_number.h"
#include "xorshift.h"

namespace {

using numtext::ScanResult;

using test_support::bits;

using test_support::Random;

ScanResult pair(std::uint64_t n, std::int32_t x, bool negative) {
  ScanResult s;
  s.has_digits = true;
  s.negative = negative;
  s.n_low = n;
  s.x = x;
  return s;
}

// Counts the shortcut's decisions, for the report only.
struct Tally {
  std::uint64_t decided = 0;
  std::uint64_t total = 0;
};

// The pair a scan gives for N × 10^X: N's trailing zeros moved into X.
ScanResult scanned(std::uint64_t n, std::int32_t x, bool negative) {
  ScanResult s = pair(n, x, negative);
  numtext::detail::strip_trailing_zeros(s.n_low, s.x);
  return s;
}

// The shortcut, where it decides, and scan_to_number in any case, against the chain of the
// scan's pair for the same value (N may keep trailing zeros, as the single-byte scan leaves them).
::testing::AssertionResult agrees(std::uint64_t n, std::int32_t x, bool negative, Tally& tally) {
  const ScanResult s = pair(n, x, negative);
  const std::uint64_t chain = bits(numtext::scan_to_number_chain(scanned(n, x, negative)));
  double fast = 0.0;
  ++tally.total;
  if (numtext::fast_scale_to_double(n, x, negative, fast)) {
    ++tally.decided;
    if (bits(fast) != chain) {
      return ::testing::AssertionFailure() << "N=" << n << " X=" << x << ": shortcut " << std::hex
                                           << bits(fast) << ", chain " << chain;
    }
  }
  const std::uint64_t full = bits(numtext::scan_to_number(s));
  if (full != chain) {
    return ::testing::AssertionFailure() << "N=" << n << " X=" << x << ": scan_to_number "
                                         << std::hex << full << ", chain " << chain;
  }
  return ::testing::AssertionSuccess();
}

void report(const char* what, const Tally& t) {
  std::printf("[ info ] %s: the shortcut decided %llu of %llu\n", what,
              static_cast<unsigned long long>(t.decided), static_cast<unsigned long long>(t.total));
}

// N with trailing zeros is taken to the scan's pair: 3386706919782613000 × 10^-2 is
// 3386706919782613 × 10, exactly the midpoint 33867069197826130 between two doubles, which the
// store takes to even. The chain of the unscanned pair scales by 10^-2 instead, lands just above
// the midpoint and rounds up: the conversion never sees that pair, as no scan gives it.
TEST(FastScale, TrailingZerosOfNGoIntoX) {
  constexpr std::uint64_t n = 3386706919782613000u;
  EXPECT_EQ(bits(numtext::scan_to_number(pair(n, -2, false))), 0x435E147AE147AE14u);
  EXPECT_EQ(bits(numtext::scan_to_number_chain(scanned(n, -2, false))), 0x435E147AE147AE14u);
  EXPECT_EQ(bits(numtext::scan_to_number_chain(pair(n, -2, false))), 0x435E147AE147AE15u);
  EXPECT_EQ(bits(numtext::to_number("3386706919782613000e-2")), 0x435E147AE147AE14u);
  EXPECT_EQ(bits(numtext::to_number("33867069197826130.00")), 0x435E147AE147AE14u);
}

// A few conversions with their exact bits, through the shortcut and beside its edges (outside
// the range of X, N of 2^64 and more).
TEST(FastScale, KnownValues) {
  struct Case {
    const char* text;
    std::uint64_t expected;
  };
  static constexpr Case kCases[] = {
      {"12.5", 0x4029000000000000},
      {"-0.5", 0xBFE0000000000000},
      {"0.1", 0x3FB999999999999A},
      {"1e-307", 0x0031FA182C40C60D},
      {"18446744073709551615e288", 0x7FBA44DF832B8D46},
      {"1e288", 0x7BBA44DF832B8D46},
      {"1e289", 0x7BF06B0BB1FB384C},
      {"1e-308", 0x000730D67819E8D2},
      {"9007199254740993", 0x4340000000000000},
      {"18446744073709551616", 0x43F0000000000000},
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
      {"123456789012345678e-20", 0x3F543A272D9E0E51},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(bits(numtext::to_number(c.text)), c.expected) << c.text;
    EXPECT_EQ(bits(numtext::scan_to_number_chain(numtext::scan_number(c.text))), c.expected)
        << c.text;
  }
}

TEST(FastScale, RandomPairsAgreeWithTheChain) {
  Random random{0x9E3779B97F4A7C15};
  Tally tally;
  for (int i = 0; i < 2000000; ++i) {
    const std::uint64_t r = random.next();
    std::uint64_t n = 0;
    switch (r % 4) {
      case 0: n = random.next() >> (random.next() % 64); break;  // any length
      case 1: {                                                  // near a power of two
        const std::uint64_t p = std::uint64_t{1} << (random.next() % 64);
        const auto d = static_cast<std::uint64_t>(random.in(-3, 3));
        n = p + d;
        break;
      }
      case 2: {  // near a power of ten, or a multiple of one
        static constexpr std::uint64_t kTen[] = {1,
                                                 10,
                                                 100000,
                                                 10000000000,
                                                 1000000000000000,
                                                 100000000000000000,
                                                 10000000000000000000ull};
        n = kTen[random.next() % 7] * (1 + random.next() % 9) +
            static_cast<std::uint64_t>(random.in(-2, 2));
        break;
      }
      default: n = random.next() | 0x8000000000000000; break;  // 64 bits
    }
    if (n == 0) n = 1;
    const std::int32_t x = random.in(numtext::fast_scale_min - 4, numtext::fast_scale_max + 4);
    ASSERT_TRUE(agrees(n, x, ((r >> 8) & 1) != 0, tally));
  }
  report("random pairs", tally);
}

// Every X of the range with N at the ends of its lengths.
TEST(FastScale, EdgesOfNForEveryX) {
  Tally tally;
  static constexpr std::uint64_t kN[] = {1,
                                         2,
                                         3,
                                         9,
                                         (std::uint64_t{1} << 53) - 1,
                                         std::uint64_t{1} << 53,
                                         (std::uint64_t{1} << 53) + 1,
                                         9999999999999999999ull,
                                         ~std::uint64_t{0},
                                         ~std::uint64_t{0} - 1,
                                         std::uint64_t{1} << 63};
  for (std::int32_t x = numtext::fast_scale_min - 2; x <= numtext::fast_scale_max + 2; ++x) {
    for (std::uint64_t n : kN) ASSERT_TRUE(agrees(n, x, false, tally));
  }
  report("edges", tally);
}

// Texts next to a midpoint m = (d + next(d)) / 2: m printed with 17 to 25 significant digits
// (rounded either way by the printing, so a little above or below it), and the digits' N one
// or two units off. These are where the chain's own errors decide the rounding.
TEST(FastScale, NearMidpointsAgreeWithTheChain) {
  Random random{0xD1B54A32D192ED03};
  Tally tally;
  char buffer[64];
  for (int i = 0; i < 400000; ++i) {
    // Normal doubles whose midpoints stay within the shortcut's range and a little beyond.
    const std::uint64_t field = static_cast<std::uint64_t>(random.in(1, 2046));
    const std::uint64_t d_bits = field << 52 | (random.next() & 0x000FFFFFFFFFFFFF);
    const double d = std::bit_cast<double>(d_bits);
    const double next = std::bit_cast<double>(d_bits + 1);
    if (std::isinf(next)) continue;
    const long double m = (static_cast<long double>(d) + static_cast<long double>(next)) / 2;
    const int digits = random.in(17, 25);
    std::snprintf(buffer, sizeof buffer, "%.*Le", digits - 1, m);
    const ScanResult s = numtext::scan_number(buffer);
    ASSERT_EQ(bits(numtext::scan_to_number(s)), bits(numtext::scan_to_number_chain(s))) << buffer;
    if (s.n_high != 0 || s.x < INT32_MIN / 2 || s.x > INT32_MAX / 2) continue;
    for (int delta = -2; delta <= 2; ++delta) {
      const std::uint64_t n = s.n_low + static_cast<std::uint64_t>(delta);
      if (n == 0 || (delta < 0 && n > s.n_low) || (delta > 0 && n < s.n_low)) continue;
      ASSERT_TRUE(agrees(n, static_cast<std::int32_t>(s.x), (i & 1) != 0, tally)) << buffer;
    }
  }
  report("near midpoints", tally);
}

}  // namespace
