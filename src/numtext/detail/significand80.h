#pragma once
// The 80-bit intermediate of text-to-number conversion and its three operations: an 80-bit
// significand with a binary exponent. It is wider than the floating-point unit's extended format
// (whose significand has 64 bits; calc::X87Extended emulates that one) and has rules of its own.
//
// A Significand80 is sign × significand × 2^(exponent − 16462): a 15-bit exponent biased by 16383
// and an 80-bit significand whose bit 79 is set in every non-zero finite value. Zero has
// exponent 0 and significand 0; infinity has exponent 32767 and significand 2^79. The
// significand is kept as its top 16 bits (significand_high) and its low 64 bits
// (significand_low).
//
//   1.0    == Significand80{false, 16383, 0x8000, 0}
//   10.0   == Significand80{false, 16386, 0xA000, 0}
//   -0.5   == Significand80{true,  16382, 0x8000, 0}
//
// ext_mul(a, b) is not a correctly rounded product: it forms only the fifteen upper piece
// products of the two significands (16-bit pieces a0..a4, b0..b4 with i + j >= 4), normalises the
// truncated 96-bit sum T, keeps bits 16..95 and raises them by one when bits 0..15 exceed 0x8000,
// or equal 0x8000 with bit 16 set. Exponents: ea + eb − 16382, one less when T had to be shifted;
// 32767 or more is infinity, 0 or less is zero.
//
//   ext_mul(ten, ten) == Significand80{false, 16389, 0xC800, 0}         100, exact
//
// It comes in two forms that give the same Significand80 for every pair of operands:
// ext_mul_portable in 32-bit arithmetic (what 32-bit hosts use, and the reference) and
// ext_mul_wide with two 64 × 64 → 128-bit products; ext_mul is the wide form where the compiler
// has 128-bit integers (ext_mul_is_wide). How T is summed: docs/design.md, "The 80-bit product".
//
// ext_to_double(x) rounds the significand to 53 bits, raising only when the cut part exceeds half
// a unit: an exact half stays (it goes toward zero, not to even). Then E = exponent − 16383
// decides: E >= 1024 gives infinity, E < −1076 zero, −1076 <= E <= −1023 a subnormal Number or
// zero, anything else the normal Number. Subnormals are rounded once, straight from the 80-bit
// significand to the subnormal's precision (a unit of 2^-1074), with the same rule: raised only
// above an exact half. The sign is kept in every case (−0.0 and −inf included).
//
//   ext_to_double({false, 16383 + 53, 0x8000, 0x0000'0000'0400'0000}) == 2^53        exact half
//   ext_to_double({false, 16383 + 53, 0x8000, 0x0000'0000'0400'0001}) == 2^53 + 2    above half
//
// scale_by_pow10(x, X), X != 0 and |X| <= 5200: x multiplied by 10^X with ext_mul, one factor per
// octal digit d of |X| (from the lowest), each factor the table entry 10^±(d·8^g), rounded to 80
// bits. pow10_entry gives the entries; they are computed at compile time by rounded_pow10. On
// hosts with the wide product the chain runs with x unpacked in registers;
// scale_by_pow10_portable is the plain chain of ext_mul_portable products, the reference it is
// checked against.
//
//   scale_by_pow10(one, -19) == ext_mul(ext_mul(one, pow10_entry(true, 0, 3)),
//                                       pow10_entry(true, 1, 2))      10^-3, then 10^-16
#include <bit>
#include <cstdint>
#include <optional>

#include "arith/uint128.h"

namespace numtext {

struct Significand80 {
  bool sign = false;
  std::uint16_t exponent = 0;          // biased by 16383; 32767 is infinity
  std::uint16_t significand_high = 0;  // bits 64..79
  std::uint64_t significand_low = 0;   // bits 0..63

  friend constexpr bool operator==(const Significand80&, const Significand80&) = default;
};

inline constexpr std::uint16_t extended_infinity_exponent = 32767;
inline constexpr std::int32_t extended_bias = 16383;
// value = significand × 2^(exponent − extended_scale)
inline constexpr std::int32_t extended_scale = 16462;

[[nodiscard]] constexpr Significand80 ext_zero(bool sign) noexcept { return {sign, 0, 0, 0}; }
[[nodiscard]] constexpr Significand80 ext_infinity(bool sign) noexcept {
  return {sign, extended_infinity_exponent, 0x8000, 0};
}

namespace detail {

// The products that need no multiplication: infinity when an operand is infinite or the
// exponents add up to more than 49149, zero when an operand is zero or they add up to 16319 or
// less; std::nullopt for every other pair.
[[nodiscard]] constexpr std::optional<Significand80> ext_mul_edge(const Significand80& a,
                                                                  const Significand80& b, bool sign,
                                                                  std::int32_t sum) noexcept {
  if (a.exponent == extended_infinity_exponent || b.exponent == extended_infinity_exponent ||
      sum > 49149) {
    return ext_infinity(sign);
  }
  if (a.exponent == 0 || b.exponent == 0 || sum <= 16319) return ext_zero(sign);
  return std::nullopt;
}

}  // namespace detail

// The product in 32-bit arithmetic: what 32-bit hosts use, and the reference for the wide form
// below, which must give the same Significand80 for all operands.
[[nodiscard]] constexpr Significand80 ext_mul_portable(const Significand80& a,
                                                       const Significand80& b) noexcept {
  const bool sign = a.sign != b.sign;
  const std::int32_t sum = std::int32_t{a.exponent} + std::int32_t{b.exponent};
  if (const auto edge = detail::ext_mul_edge(a, b, sign, sum)) return *edge;

  // With A = a4·2^64 + A1·2^32 + A0 and B alike (A1 = a3:a2, A0 = a1:a0), the fifteen piece
  // products with i + j >= 4 add up to
  //   T = a4·b4·2^64 + a4·(B1·2^32 + B0) + b4·(A1·2^32 + A0) + A1·B1 + a1·b3 + a3·b1,
  // the last three being the products of the low 64-bit halves that reach 2^64 (those of A0·B0,
  // A0·B1 and A1·B0 below it are the ten left out). Summed in three 32-bit columns.
  const std::uint64_t a4 = a.significand_high;
  const std::uint64_t b4 = b.significand_high;
  const std::uint64_t a_1 = a.significand_low >> 32;
  const std::uint64_t a_0 = a.significand_low & 0xFFFFFFFF;
  const std::uint64_t b_1 = b.significand_low >> 32;
  const std::uint64_t b_0 = b.significand_low & 0xFFFFFFFF;
  const std::uint64_t cross = ((a_0 >> 16) * (b_1 >> 16)) + ((a_1 >> 16) * (b_0 >> 16));
  const std::uint64_t p40 = a4 * b_0;  // below 2^48
  const std::uint64_t p41 = a4 * b_1;
  const std::uint64_t q40 = b4 * a_0;
  const std::uint64_t q41 = b4 * a_1;
  const std::uint64_t p11 = a_1 * b_1;
  const std::uint64_t c0 = (p40 & 0xFFFFFFFF) + (q40 & 0xFFFFFFFF) + (p11 & 0xFFFFFFFF) + cross;
  const std::uint64_t c1 = (p40 >> 32) + (q40 >> 32) + (p11 >> 32) + (p41 & 0xFFFFFFFF) +
                           (q41 & 0xFFFFFFFF) + (c0 >> 32);
  const std::uint64_t c2 = (p41 >> 32) + (q41 >> 32) + a4 * b4 + (c1 >> 32);  // below 2^32
  // T = top·2^64 + bottom.
  std::uint64_t top = c2;
  std::uint64_t bottom = (c1 & 0xFFFFFFFF) << 32 | (c0 & 0xFFFFFFFF);

  // Normalise (T is at least 2^94) and round, without branches: both go either way about
  // equally often.
  const auto shift = static_cast<unsigned>(~top >> 31) & 1u;
  top = (top << shift | (bottom >> 63 & shift)) & 0xFFFFFFFF;
  bottom <<= shift;
  std::int32_t exponent = sum - 16382 - static_cast<std::int32_t>(shift);
  // The significand is bits 16..95 of T; bits 0..15 round it.
  std::uint64_t high = top >> 16;
  std::uint64_t low = top << 48 | bottom >> 16;
  const std::uint64_t cut = bottom & 0xFFFF;
  const std::uint64_t raise =
      static_cast<std::uint64_t>(cut > 0x8000) | (static_cast<std::uint64_t>(cut == 0x8000) & low);
  low += raise;
  if (low == 0 && raise != 0) {
    high += 1;
    if (high == 0x10000) {
      high = 0x8000;
      exponent += 1;
    }
  }
  if (exponent >= extended_infinity_exponent) return ext_infinity(sign);
  if (exponent <= 0) return ext_zero(sign);
  return {sign, static_cast<std::uint16_t>(exponent), static_cast<std::uint16_t>(high), low};
}

inline constexpr bool ext_mul_is_wide = arith::native_uint128;

// The same product with 64 × 64 → 128-bit multiplications, for hosts whose compiler has 128-bit
// integers: T = a4·b4·2^64 + a4·B + b4·A + A1·B1 + a1·b3 + a3·b1 (B, A the low 64 bits; A1, B1
// their upper halves), summed at once in 128 bits, then normalised and rounded without branches.
[[nodiscard]] constexpr Significand80 ext_mul_wide(const Significand80& a,
                                                   const Significand80& b) noexcept {
  const bool sign = a.sign != b.sign;
  const std::int32_t sum = std::int32_t{a.exponent} + std::int32_t{b.exponent};
  if (const auto edge = detail::ext_mul_edge(a, b, sign, sum)) return *edge;

  const std::uint64_t a4 = a.significand_high;
  const std::uint64_t b4 = b.significand_high;
  const std::uint64_t al = a.significand_low;
  const std::uint64_t bl = b.significand_low;
  const std::uint64_t cross =
      ((al >> 16) & 0xFFFF) * (bl >> 48) + (al >> 48) * ((bl >> 16) & 0xFFFF);
  arith::Uint128 t(a4 * b4, 0);
  t += arith::mul_64x64(a4, bl);
  t += arith::mul_64x64(b4, al);
  t += arith::Uint128((al >> 32) * (bl >> 32));
  t += arith::Uint128(cross);

  // T is at least 2^94; bit 95 clear means one place left.
  const auto shift = static_cast<std::uint32_t>((t >> 95).low()) ^ 1u;
  t <<= shift;
  std::int32_t exponent = sum - 16382 - static_cast<std::int32_t>(shift);
  const auto cut = static_cast<std::uint32_t>(t.low()) & 0xFFFFu;
  arith::Uint128 s = t >> 16;
  const auto odd = static_cast<std::uint32_t>(s.low()) & 1u;
  s += arith::Uint128(static_cast<std::uint32_t>(cut > 0x8000u) |
                      (static_cast<std::uint32_t>(cut == 0x8000u) & odd));
  // A raise out of the 80 bits leaves exactly 2^80: halve it to 2^79.
  const auto carry = static_cast<std::uint32_t>((s >> 80).low());
  s >>= carry;
  exponent += static_cast<std::int32_t>(carry);
  if (exponent >= extended_infinity_exponent) return ext_infinity(sign);
  if (exponent <= 0) return ext_zero(sign);
  return {sign, static_cast<std::uint16_t>(exponent), static_cast<std::uint16_t>(s.high()),
          s.low()};
}

// The product that the conversion uses: the wide form where there is one.
[[nodiscard]] constexpr Significand80 ext_mul(const Significand80& a,
                                              const Significand80& b) noexcept {
  if constexpr (ext_mul_is_wide) return ext_mul_wide(a, b);
  return ext_mul_portable(a, b);
}

namespace detail {

// ext_to_double's subnormal case, −1076 <= E <= −1023: the significand's bits from 2^-1074 up,
// rounded once from all 80 bits, raised only above an exact half. The encoding takes a carry
// into 2^-1022 by itself.
[[nodiscard]] constexpr double ext_to_subnormal(const Significand80& x,
                                                std::uint64_t sign) noexcept {
  const std::int32_t original = std::int32_t{x.exponent} - extended_bias;
  const std::int32_t shift = -995 - original;  // 28 .. 82 low bits go
  if (shift > 80) return std::bit_cast<double>(sign);
  const auto s = static_cast<std::uint32_t>(shift);
  auto bit_at = [&](std::uint32_t i) noexcept -> bool {
    return i >= 64 ? ((x.significand_high >> (i - 64)) & 1u) != 0
                   : ((x.significand_low >> i) & 1u) != 0;
  };
  auto any_below = [&](std::uint32_t i) noexcept -> bool {  // bits 0 .. i-1
    if (i > 64) {
      return x.significand_low != 0 ||
             (x.significand_high & ((std::uint32_t{1} << (i - 64)) - 1)) != 0;
    }
    return i == 64 ? x.significand_low != 0
                   : (x.significand_low & ((std::uint64_t{1} << i) - 1)) != 0;
  };
  std::uint64_t sub = 0;
  if (s < 64) {
    sub = x.significand_low >> s | static_cast<std::uint64_t>(x.significand_high) << (64 - s);
  } else if (s < 80) {
    sub = static_cast<std::uint64_t>(x.significand_high) >> (s - 64);
  }
  if (bit_at(s - 1) && any_below(s - 1)) sub += 1;
  return std::bit_cast<double>(sign | sub);
}

}  // namespace detail

[[nodiscard]] constexpr double ext_to_double(const Significand80& x) noexcept {
  const std::uint64_t sign = x.sign ? std::uint64_t{1} << 63 : 0;
  if (x.exponent == 0) return std::bit_cast<double>(sign);

  std::int32_t e = std::int32_t{x.exponent} - extended_bias;
  // Bits 79..27 of the significand, then the half-unit bit 26 and the rest below it.
  std::uint64_t m = static_cast<std::uint64_t>(x.significand_high) << 37 | x.significand_low >> 27;
  const bool half = ((x.significand_low >> 26) & 1) != 0;
  const bool rest = (x.significand_low & 0x3FFFFFF) != 0;
  m += static_cast<std::uint64_t>(half && rest);
  if (m == std::uint64_t{1} << 53) {
    m = std::uint64_t{1} << 52;
    e += 1;
  }
  if (e >= 1024) return std::bit_cast<double>(sign | 0x7FF0000000000000);
  if (e < -1076) return std::bit_cast<double>(sign);
  if (e <= -1023) return detail::ext_to_subnormal(x, sign);
  const auto field = static_cast<std::uint64_t>(e + 1023);
  return std::bit_cast<double>(sign | field << 52 | (m & 0x000FFFFFFFFFFFFF));
}

// Entry (group, digit) of the power tables: 10^(digit·8^group), or its reciprocal when
// `negative`, rounded to 80 bits. group 0..3 with digit 1..7, or group 4 with digit 1.
[[nodiscard]] Significand80 pow10_entry(bool negative, int group, int digit) noexcept;

// x × 10^X by the table entries, smallest power first, for X != 0 and |X| <= 5200. Beyond
// that the result is infinity (zero staying zero) or zero, as the product would be.
[[nodiscard]] Significand80 scale_by_pow10(Significand80 x, std::int32_t X) noexcept;

// The same with every product formed by ext_mul_portable: the reference that scale_by_pow10's
// wide form is checked against.
[[nodiscard]] Significand80 scale_by_pow10_portable(Significand80 x, std::int32_t X) noexcept;

}  // namespace numtext
