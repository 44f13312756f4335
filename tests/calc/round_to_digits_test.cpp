// round_to_digits: the rounding rule of the shown return, compared by bits.
#include "calc/round_to_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "bits.h"
#include "calc/detail/x87_extended.h"
#include "calc/detail/x87_pow10.h"
#include "x87_reference.h"

namespace {

using test_support::bits;
using test_support::from_bits;

struct Case {
  std::uint64_t value;
  std::int32_t digits;
  std::uint64_t expected;
  const char* what;
};

const Case cases[] = {
    // Halves away from zero.
    {bits(0.125), 2, 0x3FC0A3D70A3D70A4, "0.125 -> 0.13"},
    {bits(-0.125), 2, 0xBFC0A3D70A3D70A4, "-0.125 -> -0.13"},
    {bits(2.5), 0, bits(3.0), "2.5 -> 3"},
    {bits(-2.5), 0, bits(-3.0), "-2.5 -> -3"},
    {bits(-1.5), 0, bits(-2.0), "-1.5 -> -2"},
    {bits(0.5), 0, bits(1.0), "0.5 -> 1"},
    // The nudge lifts values held just below a half.
    {bits(1.005), 2, 0x3FF028F5C28F5C29, "1.005 -> 1.01"},
    {bits(2.675), 2, 0x400570A3D70A3D71, "2.675 -> 2.68"},
    {bits(1.015), 2, 0x3FF051EB851EB852, "1.015 -> 1.02"},
    {bits(0.285), 2, 0x3FD28F5C28F5C28F, "0.285 -> 0.29"},
    {bits(0.0049999999999999), 2, 0x3F847AE147AE147B,
     "0.0049999999999999 -> 0.01: within the nudge"},
    {bits(0.4999999999995), 0, bits(1.0), "0.4999999999995 -> 1"},
    {bits(0.499999999998), 0, 0x0000000000000000, "0.499999999998 -> 0"},
    // From a scaled magnitude of 16384 on the nudge vanishes in the store.
    {0x40C0003FFFFFFFFF, 0, bits(8193.0), "8192.4999999999982 -> 8193: nudge still counts"},
    {0x40D0001FFFFFFFFF, 0, bits(16384.0), "16384.499999999996 -> 16384: nudge gone"},
    // The handler's own results.
    {bits(15.342465753424657), 2, bits(15.34), "starting inputs"},
    {bits(12.345), 2, bits(12.35), "12.345 (held above) -> 12.35"},
    {0x4078FBC28F5C28F6, 2, bits(399.74), "399.735000000000013642 -> 399.74"},
    {bits(8.000000000000001e18), 2, bits(8.000000000000001e18), "no fraction: unchanged"},
    {0x432FFFFFFFFFFFFF, 0, bits(4503599627370496.0), "2^52 - 0.5 -> 2^52"},
    {bits(1.23456789), 5, 0x3FF3C0CC78E9F6A9, "five places"},
    // Signs and zeros.
    {bits(-0.0000273972602739726), 2, 0x8000000000000000, "negative, rounds to -0"},
    {bits(0.0000273972602739726), 2, 0x0000000000000000, "positive, rounds to +0"},
    {bits(-0.4), 0, 0x8000000000000000, "-0.4 -> -0"},
    {0x00000000000007E8, 2, 0x0000000000000000, "subnormal -> 0"},
    {bits(0.0), 2, bits(0.0), "+0 unchanged"},
    {bits(-0.0), -3, bits(-0.0), "-0 unchanged"},
    // Tens and hundreds.
    {bits(15.0), -1, bits(20.0), "15 -> 20"},
    {bits(14.9999), -1, bits(10.0), "14.9999 -> 10"},
    {bits(123.456), -2, bits(100.0), "123.456 -> 100"},
    {bits(-250.0), -2, bits(-300.0), "-250 -> -300"},
    {bits(1.7e308), -308, 0x7FF0000000000000, "rounds to 2e308: beyond the double range"},
    // Infinities come back unchanged.
    {0x7FF0000000000000, 2, 0x7FF0000000000000, "+inf"},
    {0xFFF0000000000000, -2, 0xFFF0000000000000, "-inf"},
    {0xFFF0000000000000, 400, 0xFFF0000000000000, "-inf, far places"},
    {0x7FF0000000000000, -400, 0x7FF0000000000000, "+inf, far tens"},
    // NaNs come back quiet, sign and payload kept, whatever the digit count.
    {0xFFF8000000000000, 2, 0xFFF8000000000000, "default NaN"},
    {0x7FF8000000000123, 0, 0x7FF8000000000123, "quiet NaN, payload kept"},
    {0xFFFFFFFFFFFFFFFF, -2, 0xFFFFFFFFFFFFFFFF, "quiet NaN, every bit set"},
    {0xFFF60EECFC0AF942, 3, 0xFFFE0EECFC0AF942, "signalling NaN, 3 places"},
    {0xFFF60EECFC0AF942, 0, 0xFFFE0EECFC0AF942, "signalling NaN, 0 places"},
    {0xFFF60EECFC0AF942, -2, 0xFFFE0EECFC0AF942, "signalling NaN, hundreds"},
    {0xFFF60EECFC0AF942, 400, 0xFFFE0EECFC0AF942, "signalling NaN, 400 places"},
    {0xFFF60EECFC0AF942, INT32_MIN, 0xFFFE0EECFC0AF942, "signalling NaN, smallest count"},
    {0x7FF0000000000001, 2, 0x7FF8000000000001, "positive signalling NaN, lowest payload"},
    {0x7FF4000000000000, 0, 0x7FFC000000000000, "positive signalling NaN, top payload bit"},
    {0xFFF7FFFFFFFFFFFF, -400, 0xFFFFFFFFFFFFFFFF, "signalling NaN, far tens"},
    // Finite stays finite: scaled values beyond the double range, scale factors beyond 10^308.
    {bits(2.7e307), 2, bits(2.7e307), "2.7e307 has no hundredths"},
    {bits(-2.7e307), 2, bits(-2.7e307), "negative too"},
    {bits(DBL_MAX), 1, bits(DBL_MAX), "largest double"},
    {bits(1.5), 309, bits(1.5), "10^309 is no double"},
    {bits(-1.5), INT32_MAX, bits(-1.5), "largest digit count"},
    {0x00000000000007E8, 400, 0x00000000000007E8, "subnormal with 400 places"},
    {bits(5.0), -309, bits(0.0), "5 at 10^309s -> 0"},
    {bits(-1e308), -309, bits(-0.0), "-1e308 at 10^309s -> -0"},
    {bits(-5.0), INT32_MIN, bits(-0.0), "smallest digit count"},
    {bits(1e308), -308, bits(1e308), "largest finite scale factor"},
};

TEST(RoundToDigits, Cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(bits(calc::round_to_digits(from_bits(c.value), c.digits)), c.expected)
        << c.what << std::hex << " (" << c.value << ", " << std::dec << c.digits << ")";
  }
}

TEST(RoundToDigits, DigitsDefaultToZero) {
  EXPECT_EQ(bits(calc::round_to_digits(2.5)), bits(3.0));
  EXPECT_EQ(bits(calc::round_to_digits(-7.49)), bits(-7.0));
}

// Finite values keep finite results wherever |x| lies well inside the double range.
TEST(RoundToDigits, FiniteStaysFinite) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < 200000; ++i) {
    double x = from_bits(rng());
    if (!std::isfinite(x) || std::fabs(x) > 1e300) continue;
    const auto digits = static_cast<std::int32_t>(rng() % 41) - 20;
    const double r = calc::round_to_digits(x, digits);
    ASSERT_TRUE(std::isfinite(r)) << std::hex << bits(x) << " " << std::dec << digits;
    ASSERT_EQ(std::signbit(r), std::signbit(x)) << std::hex << bits(x);
  }
}

// The rule's steps for n >= 0 written out with the extended operations alone, every step taken
// (the table's power, the nudge always added): the reference of the quick ways, on every build.
double rule_steps(double x, std::int32_t n) {
  if (x == 0 || std::isnan(x) || std::isinf(x)) return calc::round_to_digits(x, n);
  const calc::X87Extended p = calc::pow10_extended(n);
  const double scaled = calc::to_double(calc::mul(p, calc::from_double(std::fabs(x))));
  if (std::isinf(scaled)) return x;
  const double z = calc::add_stored(scaled, from_bits(0x3D719799812DEA11));
  double whole = std::floor(z);
  if (z - whole >= 0.5) whole += 1;
  const double result = calc::to_double(calc::div(calc::from_double(whole), p));
  return std::signbit(x) ? -result : result;
}

// Scaled values next to 2^14, from where the nudge is left out, and next to halves below it;
// random values at every digit count whose power a double holds, 1 to 22.
TEST(RoundToDigits, NearWhereTheNudgeVanishes) {
  std::vector<double> scaled_values;
  for (const double centre : {16384.0, 16383.5, 16384.5, 8192.5, 16383.0}) {
    double up = centre, down = centre;
    for (int k = 0; k < 40; ++k) {
      scaled_values.push_back(up);
      scaled_values.push_back(down);
      up = std::nextafter(up, std::numeric_limits<double>::infinity());
      down = std::nextafter(down, 0.0);
    }
  }
  for (const double y : scaled_values) {
    for (const std::int32_t n : {0, 1, 2, 3}) {
      for (const double x : {y / std::pow(10.0, n), -y / std::pow(10.0, n)}) {
        EXPECT_EQ(bits(calc::round_to_digits(x, n)), bits(rule_steps(x, n)))
            << std::hex << bits(x) << " " << std::dec << n;
      }
    }
  }
  std::mt19937_64 rng(16384);
  for (int i = 0; i < 200000; ++i) {
    const double x = i % 2 == 0 ? from_bits(rng())
                                : std::ldexp(static_cast<double>(rng() >> 11),
                                             static_cast<int>(rng() % 140) - 100);
    const auto n = static_cast<std::int32_t>(rng() % 23);
    ASSERT_EQ(bits(calc::round_to_digits(x, n)), bits(rule_steps(x, n)))
        << std::hex << bits(x) << " " << std::dec << n;
  }
}

// The whole hundredths are what round_to_digits(x, 2) divides by 100: held to the rounding on
// the cases above, at the bound of 10^13 hundredths and on random values of every size.
TEST(RoundToDigits, RoundedHundredthsAreTheDividend) {
  const auto check = [](double x) {
    std::uint64_t units = 0;
    const bool known = calc::rounded_hundredths(x, units);
    const double rounded = calc::round_to_digits(x, 2);
    if (!known) {
      EXPECT_TRUE(std::isnan(x) || std::isinf(x) || std::fabs(x) >= 9.9e10) << std::hex << bits(x);
      return;
    }
    EXPECT_LT(units, std::uint64_t{10000000000000});
    const double quotient = calc::div_stored(static_cast<double>(units), 100.0);
    EXPECT_EQ(bits(rounded), bits(std::signbit(x) ? -quotient : quotient)) << std::hex << bits(x);
  };
  std::uint64_t units = 0;
  EXPECT_TRUE(calc::rounded_hundredths(15.342465753424657, units));
  EXPECT_EQ(units, 1534u);
  EXPECT_TRUE(calc::rounded_hundredths(-0.005, units));
  EXPECT_EQ(units, 1u);
  EXPECT_TRUE(calc::rounded_hundredths(-0.0, units));
  EXPECT_EQ(units, 0u);
  for (const Case& c : cases) check(from_bits(c.value));
  for (const double bound : {99999999999.99, 99999999999.995, 1e11, 99999999999.98}) {
    double up = bound, down = bound;
    for (int k = 0; k < 20; ++k) {
      check(up);
      check(-down);
      up = std::nextafter(up, std::numeric_limits<double>::infinity());
      down = std::nextafter(down, 0.0);
    }
  }
  check(std::numeric_limits<double>::infinity());
  check(-std::numeric_limits<double>::infinity());
  check(std::numeric_limits<double>::quiet_NaN());
  std::mt19937_64 rng(100);
  for (int i = 0; i < 200000; ++i) {
    check(i % 2 == 0
              ? from_bits(rng())
              : std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 100) - 80));
  }
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The steps written out with the x87 itself doing the arithmetic.
using x87_reference::x87_round;
using x87_reference::X87ControlWord;

TEST(RoundToDigits, AgainstX87Steps) {
  const X87ControlWord control;
  std::mt19937_64 rng(2675);
  int failures = 0;
  for (int i = 0; i < 300000 && failures < 10; ++i) {
    double x = 0;
    switch (i % 3) {
      case 0: x = from_bits(rng()); break;
      // Decimals with few digits: the values whose scaled form lies next to a half.
      case 1:
        x = static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000) / 1000.0 +
            0.0005;
        break;
      default:
        x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 120) - 110);
        break;
    }
    if (!std::isfinite(x) || x == 0 || std::fabs(x) > 1e280) continue;
    const auto n = static_cast<std::int32_t>(rng() % 41) - 20;
    const double want = x87_round(x, n);
    const double got = calc::round_to_digits(x, n);
    if (bits(got) != bits(want)) {
      ++failures;
      ADD_FAILURE() << std::hex << bits(x) << " " << std::dec << n << ": got " << std::hex
                    << bits(got) << " want " << bits(want);
    }
  }
}
#endif

}  // namespace
