// The 128-bit integer, checked against values worked out by hand: the same table runs natively
// (the compiler's __int128) and under Wine (the 32-bit build's two halves).
#include "arith/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using arith::Uint128;

constexpr std::uint64_t ones = ~std::uint64_t{0};

::testing::AssertionResult same(Uint128 got, std::uint64_t high, std::uint64_t low) {
  if (got.high() == high && got.low() == low) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << got.high() << ':' << got.low() << " != " << high << ':' << low;
}

TEST(Uint128, Products) {
  struct Case {
    std::uint64_t a, b, high, low;
  };
  const Case cases[] = {
      {0, ones, 0, 0},
      {1, ones, 0, ones},
      {ones, ones, 0xFFFFFFFFFFFFFFFE, 1},              // (2^64 - 1)^2
      {0x100000000, 0x100000000, 1, 0},                 // 2^32 · 2^32
      {0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE00000001},  // no carry out of the low half
      {0x8000000000000000, 2, 1, 0},
      {0x123456789ABCDEF0, 0x0FEDCBA987654321, 0x0121FA00AD77D742, 0x2236D88FE5618CF0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(arith::mul_64x64(c.a, c.b), c.high, c.low)) << std::hex << c.a << " × " << c.b;
    EXPECT_TRUE(same(arith::mul_64x64(c.b, c.a), c.high, c.low)) << std::hex << c.b << " × " << c.a;
  }
}

TEST(Uint128, SumsAndDifferencesCarryBetweenTheHalves) {
  EXPECT_TRUE(same(Uint128(0, ones) + Uint128(1), 1, 0));
  EXPECT_TRUE(same(Uint128(ones, ones) + Uint128(1), 0, 0));  // wraps
  EXPECT_TRUE(same(Uint128(1, 0) - Uint128(1), 0, ones));
  EXPECT_TRUE(same(Uint128(0, 0) - Uint128(1), ones, ones));  // wraps
  Uint128 v(5, 7);
  v += Uint128(1, ones);
  EXPECT_TRUE(same(v, 7, 6));
  v -= Uint128(7, 6);
  EXPECT_TRUE(arith::is_zero(v));
}

TEST(Uint128, ShiftsAcrossTheHalves) {
  const Uint128 v(0x0123456789ABCDEF, 0xFEDCBA9876543210);
  EXPECT_TRUE(same(v << 0, 0x0123456789ABCDEF, 0xFEDCBA9876543210));
  EXPECT_TRUE(same(v << 4, 0x123456789ABCDEFF, 0xEDCBA98765432100));
  EXPECT_TRUE(same(v << 64, 0xFEDCBA9876543210, 0));
  EXPECT_TRUE(same(v << 68, 0xEDCBA98765432100, 0));
  EXPECT_TRUE(same(v << 127, 0, 0));
  EXPECT_TRUE(same(Uint128(1) << 127, 0x8000000000000000, 0));
  EXPECT_TRUE(same(v >> 0, 0x0123456789ABCDEF, 0xFEDCBA9876543210));
  EXPECT_TRUE(same(v >> 4, 0x00123456789ABCDE, 0xFFEDCBA987654321));
  EXPECT_TRUE(same(v >> 64, 0, 0x0123456789ABCDEF));
  EXPECT_TRUE(same(v >> 72, 0, 0x000123456789ABCD));
  EXPECT_TRUE(same(Uint128(0x8000000000000000, 0) >> 127, 0, 1));
}

TEST(Uint128, MasksComparisonsAndLeadingZeros) {
  const Uint128 v(0xF0F0, 0x0F0F);
  EXPECT_TRUE(same(v & Uint128(0xFF00, 0x00FF), 0xF000, 0x000F));
  EXPECT_TRUE(same(v | Uint128(1, 0xF0000), 0xF0F1, 0xF0F0F));
  EXPECT_TRUE(Uint128(1, 0) > Uint128(0, ones));
  EXPECT_TRUE(Uint128(1, 2) < Uint128(1, 3));
  EXPECT_TRUE(Uint128(1, 2) <= Uint128(1, 2));
  EXPECT_TRUE(Uint128(1, 2) >= Uint128(1, 2));
  EXPECT_TRUE(Uint128(1, 2) != Uint128(2, 1));
  EXPECT_EQ(arith::countl_zero(Uint128()), 128);
  EXPECT_EQ(arith::countl_zero(Uint128(1)), 127);
  EXPECT_EQ(arith::countl_zero(Uint128(0, ones)), 64);
  EXPECT_EQ(arith::countl_zero(Uint128(1, 0)), 63);
  EXPECT_EQ(arith::countl_zero(Uint128(ones, 0)), 0);
}

// The same operations in a constant expression.
static_assert(arith::mul_64x64(ones, ones) == Uint128(0xFFFFFFFFFFFFFFFE, 1));
static_assert((Uint128(1, 0) - Uint128(1)) == Uint128(0, ones));
static_assert((Uint128(1, 0) >> 1) == Uint128(0, 0x8000000000000000));

}  // namespace
