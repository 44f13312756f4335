// The exact 18 cut-off digits behind number_to_text, checked against an independent decimal
// expansion: the fast path, the big-integer path and the power-of-ten table.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numtext/detail/decimal_digits.h"
#include "numtext/detail/decimal_powers.h"

namespace {

using numtext::truncated_digits;
using numtext::truncated_digits_exact;
using numtext::TruncatedDigits;

// A slow, plainly correct unsigned integer in base 10^9, used to write numbers out in decimal.
class Decimal {
 public:
  explicit Decimal(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % base));
      value /= base;
    } while (value != 0);
  }
  static Decimal from_words(std::uint64_t high, std::uint64_t low) {
    Decimal d(high);
    d.multiply(std::uint32_t{1} << 16);
    d.multiply(std::uint32_t{1} << 16);
    d.add(static_cast<std::uint32_t>(low >> 32));
    d.multiply(std::uint32_t{1} << 16);
    d.multiply(std::uint32_t{1} << 16);
    d.add(static_cast<std::uint32_t>(low));
    return d;
  }
  void multiply(std::uint32_t factor) {  // factor below 2^31
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % base);
      carry = product / base;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % base));
      carry /= base;
    }
  }
  void add(std::uint32_t value) {
    std::uint64_t carry = value;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t sum = limbs_[i] + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum % base);
      carry = sum / base;
    }
  }
  void multiply_power_of_two(int power) {
    for (; power >= 30; power -= 30) multiply(std::uint32_t{1} << 30);
    if (power > 0) multiply(std::uint32_t{1} << power);
  }
  void multiply_power_of_five(int power) {
    for (; power >= 13; power -= 13) multiply(1220703125u);
    for (; power > 0; --power) multiply(5);
  }
  [[nodiscard]] std::string str() const {
    std::string s = std::to_string(limbs_.back());
    char part[16];
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      std::snprintf(part, sizeof part, "%09u", static_cast<unsigned>(limbs_[i]));
      s += part;
    }
    return s;
  }

 private:
  static constexpr std::uint64_t base = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// -1, 0 or 1 as decimal strings without leading zeros compare.
int compare_decimal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a < b ? -1 : (a == b ? 0 : 1);
}

// The exact expansion: significand · 2^exponent is D for exponent >= 0, and
// significand · 5^-exponent / 10^-exponent otherwise.
TruncatedDigits reference_digits(std::uint64_t significand, int exponent) {
  Decimal d(significand);
  if (exponent >= 0) {
    d.multiply_power_of_two(exponent);
  } else {
    d.multiply_power_of_five(-exponent);
  }
  std::string s = d.str();
  const int point = static_cast<int>(s.size()) + (exponent < 0 ? exponent : 0);
  s.resize(18, '0');
  return {std::stoull(s), point};
}

struct Parts {
  std::uint64_t significand;
  int exponent;
};

Parts parts_of(std::uint64_t bits) {  // bits of a finite nonzero positive double
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

void expect_all_agree(std::uint64_t significand, int exponent) {
  const TruncatedDigits expected = reference_digits(significand, exponent);
  const TruncatedDigits fast = truncated_digits(significand, exponent);
  const TruncatedDigits exact = truncated_digits_exact(significand, exponent);
  ASSERT_EQ(fast.digits, expected.digits) << significand << " * 2^" << exponent;
  ASSERT_EQ(fast.point, expected.point) << significand << " * 2^" << exponent;
  ASSERT_EQ(exact.digits, expected.digits) << significand << " * 2^" << exponent;
  ASSERT_EQ(exact.point, expected.point) << significand << " * 2^" << exponent;
}

TEST(TruncatedDigits, KnownValues) {
  struct Case {
    std::uint64_t significand;
    int exponent;
    std::uint64_t digits;
    int point;
  };
  constexpr Case cases[] = {
      {1, -1, 500000000000000000, 0},
      {5, 1, 100000000000000000, 2},
      {1, 0, 100000000000000000, 1},
      {0x1999999999999a, -56, 100000000000000005, 0},            // 0.1
      {1, -1074, 494065645841246544, -323},                      // smallest subnormal
      {0x1fffffffffffff, 971, 179769313486231570, 309},          // largest finite
      {0x10000000000000, -1022 - 52, 222507385850720138, -307},  // smallest normal
      {1, 60, 115292150460684697, 19},                           // 2^60 = 1152921504606846976
      {0x11c37937e08000, 1, 100000000000000000, 17},             // 10^16, an exact integer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.significand);
    const TruncatedDigits fast = truncated_digits(c.significand, c.exponent);
    const TruncatedDigits exact = truncated_digits_exact(c.significand, c.exponent);
    EXPECT_EQ(fast.digits, c.digits);
    EXPECT_EQ(fast.point, c.point);
    EXPECT_EQ(exact.digits, c.digits);
    EXPECT_EQ(exact.point, c.point);
  }
}

// Both ends and a spread of significands in every binary exponent of the doubles, so every row of
// the power table and every shift is used.
TEST(TruncatedDigits, EveryBinade) {
  std::mt19937_64 random(1);
  for (int biased = 0; biased <= 2046; ++biased) {
    const std::uint64_t top = std::uint64_t{biased == 0 ? 0u : 1u} << 52;
    const int exponent = biased == 0 ? -1074 : biased - 1075;
    const std::uint64_t fractions[] = {biased == 0 ? 1u : 0u, (std::uint64_t{1} << 52) - 1,
                                       random() >> 12, random() >> 12, random() >> 12};
    for (std::uint64_t fraction : fractions) {
      if (top == 0 && fraction == 0) continue;
      expect_all_agree(top | fraction, exponent);
    }
  }
}

TEST(TruncatedDigits, RandomBitPatterns) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random() & 0x7fffffffffffffff;
    if (bits == 0 || bits >= 0x7ff0000000000000) continue;
    const Parts p = parts_of(bits);
    expect_all_agree(p.significand, p.exponent);
  }
}

// Where the scaled value is an exact integer but the power of ten is not exact (large integers
// divisible by a power of ten), the fast path cannot decide and must hand over to the exact one.
TEST(TruncatedDigits, ExactIntegersAboveTheEighteenDigits) {
  const std::uint64_t significands[] = {1, 3, 7, 123, 999, 4503599627370495, 9007199254740991};
  for (std::uint64_t significand : significands) {
    for (int tens = 0; tens <= 22; ++tens) {
      // significand · 10^tens = (significand · 5^tens) · 2^tens while it fits 53 bits.
      std::uint64_t odd = significand;
      bool fits = true;
      for (int i = 0; i < tens && fits; ++i) {
        fits = odd <= (std::uint64_t{1} << 53) / 5;
        odd *= 5;
      }
      if (!fits || odd >= (std::uint64_t{1} << 53)) break;
      expect_all_agree(odd, tens);
    }
  }
  for (int power = 0; power <= 1023; ++power) expect_all_agree(1, power);
  for (int power = 0; power <= 1074; ++power) expect_all_agree(1, -power);
}

TEST(TruncatedDigits, FloorLog10OfPowersOfTwo) {
  for (int b = -1100; b <= 1100; ++b) {
    // floor(log10 2^b) = digits of 2^b - 1, or digits of 5^-b - 1 - (-b) for b < 0.
    Decimal d(1);
    if (b >= 0) {
      d.multiply_power_of_two(b);
    } else {
      d.multiply_power_of_five(-b);
    }
    const int expected = static_cast<int>(d.str().size()) - 1 + (b < 0 ? b : 0);
    ASSERT_EQ(numtext::floor_log10_pow2(b), expected) << b;
  }
}

// Every row T · 2^t of the table: T · 2^t <= 10^k < (T + 1) · 2^t, equality for the exact rows.
TEST(TruncatedDigits, PowerTableRows) {
  for (int k = numtext::min_power_of_ten; k <= numtext::max_power_of_ten; ++k) {
    SCOPED_TRACE(k);
    const arith::BinaryPow10& row = numtext::power_of_ten(k);
    ASSERT_GE(row.high, std::uint64_t{1} << 63);
    const int t = row.exponent;
    // Compare T · 2^max(t,0) · 10^max(-k,0) with 10^max(k,0) · 2^max(-t,0).
    const auto left = [&](std::uint64_t high, std::uint64_t low) {
      Decimal d = Decimal::from_words(high, low);
      d.multiply_power_of_two(t > 0 ? t : 0);
      return d.str() + std::string(static_cast<std::size_t>(k < 0 ? -k : 0), '0');
    };
    Decimal r(1);
    r.multiply_power_of_two(t < 0 ? -t : 0);
    const std::string right = r.str() + std::string(static_cast<std::size_t>(k > 0 ? k : 0), '0');
    const std::uint64_t next_low = row.low + 1;
    const std::uint64_t next_high = row.high + (next_low == 0 ? 1 : 0);
    const int below = compare_decimal(left(row.high, row.low), right);
    ASSERT_LE(below, 0);
    ASSERT_LT(compare_decimal(right, left(next_high, next_low)), 0);
    if (k >= 0 && k <= numtext::max_exact_power_of_ten) {
      ASSERT_EQ(below, 0);
    }
  }
}

#if defined(__GLIBC__)
// glibc prints every digit of a double exactly; a second, unrelated reference.
TEST(TruncatedDigits, AgreesWithTheCLibrarysExactDigits) {
  std::mt19937_64 random(99);
  std::vector<char> buffer(1200);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = random() & 0x7fffffffffffffff;
    if (bits == 0 || bits >= 0x7ff0000000000000) continue;
    // 800 digits after the point hold every digit of any double.
    std::snprintf(buffer.data(), buffer.size(), "%.800e", std::bit_cast<double>(bits));
    const std::string text = buffer.data();
    const std::string digits = text.substr(0, 1) + text.substr(2, 17);
    const int point = std::stoi(text.substr(text.find('e') + 1)) + 1;
    const Parts p = parts_of(bits);
    const TruncatedDigits got = truncated_digits(p.significand, p.exponent);
    ASSERT_EQ(got.digits, std::stoull(digits)) << text.substr(0, 30);
    ASSERT_EQ(got.point, point) << text.substr(0, 30);
  }
}
#endif

}  // namespace
