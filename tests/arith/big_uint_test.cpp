// Big integers and rounded powers of ten.
#include "arith/big_uint.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "arith/pow10.h"
#include "nearest_pow10.h"
#include "xorshift.h"

namespace {

using RoundedPow10 = arith::BinaryPow10;
using Big = arith::BigUint<640>;

TEST(BigUint, Arithmetic) {
  Big a(0xFFFFFFFFFFFFFFFF);
  a.mul(Big(0xFFFFFFFFFFFFFFFF));  // (2^64 − 1)^2 = 2^128 − 2^65 + 1
  EXPECT_EQ(a.bit_length(), 128u);
  EXPECT_EQ(a.bits64(0), 1u);
  EXPECT_EQ(a.bits64(64), 0xFFFFFFFFFFFFFFFE);
  a.add(Big(0xFFFFFFFFFFFFFFFF));  // 2^128 − 2^64
  EXPECT_EQ(a.bits64(0), 0u);
  EXPECT_EQ(a.bits64(60), 0xFFFFFFFFFFFFFFF0);
  EXPECT_FALSE(a.any_below(64));
  EXPECT_TRUE(a.any_below(65));
  EXPECT_TRUE(a.bit(64));
  EXPECT_FALSE(a.bit(63));
  a.sub(Big::pow2(127));
  EXPECT_EQ(a.bits64(64), 0x7FFFFFFFFFFFFFFF);
  EXPECT_EQ(compare(a, Big::pow2(127)), -1);
  EXPECT_EQ(compare(Big::pow2(127), a), 1);
  EXPECT_EQ(compare(a, a), 0);
  Big b = a;
  b.shift_left(33);
  EXPECT_EQ(b.bit_length(), 127u + 33u);
  EXPECT_EQ(b.bits64(33 + 64), 0x7FFFFFFFFFFFFFFF);
  EXPECT_FALSE(b.any_below(33 + 64));
  b.sub(b);
  EXPECT_TRUE(b.is_zero());
  EXPECT_EQ(b.bit_length(), 0u);
}

TEST(BigUint, PowersOfFiveAndTwo) {
  EXPECT_EQ(Big::pow5(0).bits64(0), 1u);
  EXPECT_EQ(Big::pow5(27).bits64(0), 7450580596923828125u);
  const Big p = Big::pow5(28);  // 37252902984619140625 = 0x2_04FCE5E3_E2502611
  EXPECT_EQ(p.bits64(0), 0x04FCE5E3E2502611u);
  EXPECT_EQ(p.bits64(64), 2u);
  Big q(1);
  for (int i = 0; i < 300; ++i) q.mul_small(5);
  EXPECT_EQ(compare(q, Big::pow5(300)), 0);
  EXPECT_EQ(Big::pow2(1000).bit_length(), 1001u);
  EXPECT_FALSE(Big::pow5(5000).lost());
}

TEST(BigUint, DivisionBySmallNumbersAndPowersOfTen) {
  Big a(1000);
  a.mul_pow5(3);
  EXPECT_EQ(a.bits64(0), 125000u);
  a.shift_left(4);
  EXPECT_EQ(a.div_small(7), 2u);  // 2000000 = 7 · 285714 + 2
  EXPECT_EQ(a.bits64(0), 285714u);
  a.div_pow10(3);
  EXPECT_EQ(a.bits64(0), 285u);
  // floor(x / 10^n) = d exactly when d·10^n <= x < (d + 1)·10^n.
  for (const std::size_t n : {1u, 9u, 20u, 200u}) {
    const Big x = Big::pow5(300);
    Big d = x;
    d.div_pow10(n);
    Big ten = Big::pow5(n);
    ten.shift_left(n);
    Big low = d;
    low.mul(ten);
    Big high = d;
    high.add(Big(1));
    high.mul(ten);
    EXPECT_LE(compare(low, x), 0) << n;
    EXPECT_GT(compare(high, x), 0) << n;
  }
  EXPECT_EQ(Big(0).div_small(3), 0u);
}

TEST(BigUint, CapacityLossIsReported) {
  using Small = arith::BigUint<4>;
  Small a = Small::pow2(127);
  EXPECT_FALSE(a.lost());
  a.mul_small(2);
  EXPECT_TRUE(a.lost());
  Small b = Small::pow2(100);
  b.mul(Small::pow2(40));
  EXPECT_TRUE(b.lost());
  Small c = Small::pow2(120);
  c.shift_left(8);
  EXPECT_TRUE(c.lost());
}

std::string decimal(const Big& value) {
  std::string out(Big::max_decimal_digits, '?');
  out.resize(value.to_decimal(out.data()));
  return out;
}

Big from_decimal(std::string_view digits) {
  Big value;
  for (const char c : digits) value.mul_add_small(10, static_cast<std::uint32_t>(c - '0'));
  return value;
}

TEST(BigUint, DecimalDigits) {
  // Values around the nine-digit chunks of to_decimal and the 32-bit limbs.
  const std::string_view texts[] = {"0",
                                    "7",
                                    "999999999",
                                    "1000000000",
                                    "1000000001",
                                    "4294967295",
                                    "4294967296",
                                    "18446744073709551615",
                                    "18446744073709551616",
                                    "1000000000000000000000000000",
                                    "1000000000000000000000000007",
                                    "123456789000000000123456789000000000"};
  for (const std::string_view text : texts) EXPECT_EQ(decimal(from_decimal(text)), text);
  EXPECT_EQ(decimal(Big::pow10(0)), "1");
  EXPECT_EQ(decimal(Big::pow10(20)), "100000000000000000000");
  EXPECT_EQ(decimal(Big::pow10(300)), "1" + std::string(300, '0'));
  EXPECT_EQ(compare(from_decimal("18446744073709551616"), Big::pow2(64)), 0);

  Big a(1000000007);
  a.mul_add_small(1000, 5);
  EXPECT_EQ(decimal(a), "1000000007005");
  EXPECT_EQ(a.div_small(1000), 5u);
  EXPECT_EQ(decimal(a), "1000000007");
  Big z;
  z.mul_add_small(10, 0);
  EXPECT_TRUE(z.is_zero());
  EXPECT_EQ(z.div_small(7), 0u);
  EXPECT_TRUE(z.is_zero());
}

// Division and decimal digits work in constant expressions too.
static_assert([] {
  arith::BigUint<4> q;
  arith::BigUint<4> r;
  divide(arith::BigUint<4>::pow10(20), arith::BigUint<4>(36500), q, r);
  char digits[40] = {};
  const std::size_t n = q.to_decimal(digits);
  return n == 16 && digits[0] == '2' && digits[14] == '6' && r.bits64(0) == 10000 &&
         q.div_small(1000) == 260;  // 2739726027397260 rest 10000
}());

TEST(BigUint, DivisionWithRemainder) {
  struct Case {
    std::uint64_t dividend;
    std::uint64_t divisor;
  };
  const Case cases[] = {{100, 7},
                        {0, 5},
                        {6, 7},
                        {7, 7},
                        {36500, 36500},
                        {0xFFFFFFFFFFFFFFFF, 1},
                        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF},
                        {0xFFFFFFFFFFFFFFFF, 0x100000000},
                        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
                        {0x8000000000000000, 0x8000000000000001}};
  for (const Case& c : cases) {
    Big q;
    Big r;
    divide(Big(c.dividend), Big(c.divisor), q, r);
    EXPECT_EQ(q.bits64(0), c.dividend / c.divisor) << c.dividend << " / " << c.divisor;
    EXPECT_EQ(r.bits64(0), c.dividend % c.divisor) << c.dividend << " / " << c.divisor;
    EXPECT_LE(q.limbs(), 2u);
    if (c.divisor <= 0xFFFFFFFF) {
      Big d(c.dividend);
      EXPECT_EQ(d.div_small(static_cast<std::uint32_t>(c.divisor)), c.dividend % c.divisor);
      EXPECT_EQ(d.bits64(0), c.dividend / c.divisor);
    }
  }

  // Many limbs: q × b + r divided by b gives back q and r, for r < b.
  test_support::Random random{0x5DEECE66D};
  for (int round = 0; round < 2000; ++round) {
    auto random_big = [&](int limbs) {
      Big v;
      for (int i = 0; i < limbs; ++i) {
        v.mul_add_small(0xFFFFFFFF, static_cast<std::uint32_t>(random.next()));
      }
      return v;
    };
    const Big b = random_big(random.in(1, 12));
    if (b.is_zero()) continue;
    const Big q = random_big(random.in(0, 12));
    Big r = random_big(random.in(0, 12));
    Big dummy;
    divide(r, b, dummy, r);  // r mod b, itself a division checked by the identity below
    Big a = q;
    a.mul(b);
    a.add(r);
    Big q2;
    Big r2;
    divide(a, b, q2, r2);
    ASSERT_EQ(compare(q2, q), 0) << round;
    ASSERT_EQ(compare(r2, r), 0) << round;
    ASSERT_LT(compare(r2, b), 0) << round;
    ASSERT_FALSE(q2.lost() || r2.lost());
  }

  // Decimal: 10^300 + 12345 by 36500 × 10^100.
  Big a = Big::pow10(300);
  a.add(Big(12345));
  Big b = Big::pow10(100);
  b.mul_small(36500);
  Big q;
  Big r;
  divide(a, b, q, r);
  // Expected digits from Python's integers.
  EXPECT_EQ(decimal(q),
            "273972602739726027397260273972602739726027397260273972602739726027397260"
            "273972602739726027397260273972602739726027397260273972602739726027397260"
            "2739726027397260273972602739726027397260273972602739");
  EXPECT_EQ(decimal(r), "265" + std::string(97, '0') + "12345");
}

// Expected values from an independent rational-arithmetic model.
TEST(RoundedPow10, Values) {
  struct Case {
    std::int32_t k;
    std::int32_t bits;
    RoundedPow10 expected;
  };
  const Case cases[] = {
      {0, 64, {0x0, 0x8000000000000000, -63}},
      {1, 2, {0x0, 0x0000000000000002, 2}},  // 5 = 101b: a tie, kept even
      {2, 4, {0x0, 0x000000000000000C, 3}},
      {3, 64, {0x0, 0xFA00000000000000, -54}},
      {23, 64, {0x0, 0xA968163F0A57B400, 13}},
      {27, 64, {0x0, 0xCECB8F27F4200F3A, 26}},
      {28, 64, {0x0, 0x813F3978F8940984, 30}},
      {55, 80, {0xD0CF, 0x4B50CFE20765FFF5, 103}},
      {308, 64, {0x0, 0x8E679C2F5E44FF8F, 960}},
      {1, 1, {0x0, 0x0000000000000001, 3}},
      {-1, 1, {0x0, 0x0000000000000001, -3}},  // 1.6 × 2^-4 carries to 2^-3
      {-1, 64, {0x0, 0xCCCCCCCCCCCCCCCD, -67}},
      {-1, 80, {0xCCCC, 0xCCCCCCCCCCCCCCCD, -83}},
      {-22, 53, {0x0, 0x001E392010175EE6, -126}},
      {-308, 64, {0x0, 0xE61ACF033D1A45DF, -1087}},
      {-324, 64, {0x0, 0xCF42894A5DCE35EA, -1140}},
      {4096, 80, {0xC460, 0x52028A20979AC94C, 13527}},
      {-4096, 80, {0xA6DD, 0x04C8D2CE9FDE2DE4, -13686}},
      {5000, 128, {0xC78820040D9443CF, 0x1647F794D8771866, 16482}},
      {-5000, 128, {0xA43978D593B68F3F, 0x4485E2694F9F29EF, -16737}},
      {17, 128, {0xB1A2BC2EC5000000, 0x0000000000000000, -71}},
      {-3, 127, {0x4189374BC6A7EF9D, 0xB22D0E5604189375, -136}},
      {333, 65, {0x1, 0x267C6F4A699755CF, 1042}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arith::rounded_pow10(c.k, c.bits), c.expected) << c.k << ' ' << c.bits;
  }
}

// A table of the kind the calculation module builds: 309 entries in one constant expression.
constexpr auto kPow10Table = [] {
  std::array<RoundedPow10, 309> table{};
  for (std::size_t k = 0; k < table.size(); ++k) {
    table[k] = arith::rounded_pow10(static_cast<std::int32_t>(k), 64);
  }
  return table;
}();

TEST(RoundedPow10, ConstantTableOf64BitPowers) {
  for (std::size_t k = 0; k < kPow10Table.size(); ++k) {
    const RoundedPow10& r = kPow10Table[k];
    EXPECT_EQ(r.high, 0u);
    const int check =
        test_support::check_nearest(0, r.low, r.exponent, static_cast<std::int32_t>(k), 64);
    EXPECT_EQ(check, k <= 27 ? 0 : 1) << "10^" << k;
  }
}

// The cut-off powers: at or below 10^k, less than one unit of the last place away.
TEST(TruncatedPow10, CutOffNeverRoundedUp) {
  struct Case {
    std::int32_t k;
    std::int32_t bits;
    RoundedPow10 expected;
  };
  const Case cases[] = {
      {0, 128, {0x8000000000000000, 0x0, -127}},
      {3, 128, {0xFA00000000000000, 0x0, -118}},
      {-1, 128, {0xCCCCCCCCCCCCCCCC, 0xCCCCCCCCCCCCCCCC, -131}},  // rounded: ...CD
      {-1, 64, {0x0, 0xCCCCCCCCCCCCCCCC, -67}},
      {1, 2, {0x0, 0x2, 2}},  // 5 = 101b: cut to 10b, where rounding keeps it too
      {-291, 128, {0x9FAACF3DF73609B1, 0x77B191618C54E9AC, -1094}},
      {341, 128, {0xDB68C2CA82ED2A05, 0xA67398DB9F6820E1, 1005}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(arith::truncated_pow10(c.k, c.bits), c.expected) << c.k << ' ' << c.bits;
  }
  for (std::int32_t k = -60; k <= 60; ++k) {
    const RoundedPow10 t = arith::truncated_pow10(k, 64);
    const RoundedPow10 r = arith::rounded_pow10(k, 64);
    // The rounded power is the cut one or one unit above it (or the next power of two).
    const bool same = t == r;
    const bool one_up = t.exponent == r.exponent && r.low == t.low + 1;
    const bool carried =
        r.exponent == t.exponent + 1 && r.low == 0x8000000000000000 && t.low == ~std::uint64_t{0};
    EXPECT_TRUE(same || one_up || carried) << k;
    if (k >= 0 && k <= 27) {
      EXPECT_TRUE(same) << k;  // exact: 5^27 still fits in 64 bits
    }
  }
}

TEST(RoundedPow10, NegativePowersAt64Bits) {
  for (std::int32_t k = 1; k <= 350; k += 7) {
    const RoundedPow10 r = arith::rounded_pow10(-k, 64);
    EXPECT_EQ(test_support::check_nearest(r.high, r.low, r.exponent, -k, 64), 1) << "10^-" << k;
  }
}

}  // namespace
