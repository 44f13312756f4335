#pragma once
// Powers of ten as binary significands, exact to the last bit: the source of every power table
// of the conversions and of the rounding rule, computed in constant expressions.
//
// A BinaryPow10 {high, low, exponent} stands for (high·2^64 + low) · 2^exponent, its significand
// of exactly `bits` bits (1 <= bits <= 128) with the top one set. |k| <= 5000.
//
//   rounded_pow10(k, bits): 10^k rounded to nearest, ties to even.
//   truncated_pow10(k, bits): 10^k cut off, never rounded up: T·2^e <= 10^k < (T + 1)·2^e.
//
//   rounded_pow10(0, 64)   == {0, 0x8000000000000000, -63}          1 exactly
//   rounded_pow10(3, 64)   == {0, 0xFA00000000000000, -54}          1000 exactly
//   rounded_pow10(-1, 64)  == {0, 0xCCCCCCCCCCCCCCCD, -67}          0.1, rounded up
//   rounded_pow10(-1, 80)  == {0xCCCC, 0xCCCCCCCCCCCCCCCD, -83}     0.1 with 80 bits
//   truncated_pow10(-1, 128) == {0xCCCCCCCCCCCCCCCC, 0xCCCCCCCCCCCCCCCC, -131}   just below 0.1
//
// Cost: 5^|k| is formed by |k|/13 multiplications by 5^13 and, for k < 0, `bits` + 1 steps of a
// binary long division follow. Tables build one entry per constant evaluation (a template
// variable per entry), which keeps each evaluation far inside the compilers' limits.
#include <cstddef>
#include <cstdint>

#include "arith/big_uint.h"
#include "arith/uint128.h"

namespace arith {

struct BinaryPow10 {
  std::uint64_t high;
  std::uint64_t low;
  std::int32_t exponent;

  friend constexpr bool operator==(const BinaryPow10&, const BinaryPow10&) = default;
};

namespace pow10_detail {

// 5^5000 has 11610 bits; the long division's remainder needs one bit more.
inline constexpr std::size_t capacity = 368;
using Big = BigUint<capacity>;

// 10^k as its first `bits` bits and the power of two of the last, with the guard bit (the next
// one) and whether any bit after the guard is set.
struct Cut {
  Uint128 significand;
  std::int32_t exponent;
  bool guard;
  bool sticky;
};

constexpr Cut cut_pow10(std::int32_t k, std::int32_t bits) noexcept {
  const auto ubits = static_cast<std::size_t>(bits);
  if (k >= 0) {
    // 10^k = 5^k · 2^k: the first bits of 5^k.
    const Big five = Big::pow5(static_cast<std::size_t>(k));
    const std::size_t length = five.bit_length();
    if (length <= ubits) {
      Big sig = five;
      sig.shift_left(ubits - length);
      return {Uint128(sig.bits64(64), sig.bits64(0)), k - static_cast<std::int32_t>(ubits - length),
              false, false};
    }
    const std::size_t cut = length - ubits;
    Uint128 sig(five.bits64(cut + 64), five.bits64(cut));
    if (ubits < 128) sig &= (Uint128(1) << static_cast<unsigned>(ubits)) - Uint128(1);
    return {sig, k + static_cast<std::int32_t>(cut), five.bit(cut - 1), five.any_below(cut - 1)};
  }
  // 10^k = 2^k / 5^-k: the quotient floor(2^(L + bits) / 5^-k), where 5^-k has L bits, has
  // bits + 1 bits; the last of them is the guard bit and the remainder the sticky part.
  const Big divisor = Big::pow5(static_cast<std::size_t>(-k));
  const std::size_t length = divisor.bit_length();
  Big rest = Big::pow2(length);
  rest.sub(divisor);  // the leading quotient bit is 1
  Uint128 sig(1);
  for (std::int32_t i = 1; i < bits; ++i) {
    rest.shift_left(1);
    const bool one = compare(rest, divisor) >= 0;
    if (one) rest.sub(divisor);
    sig = sig << 1 | Uint128(one ? 1u : 0u);
  }
  rest.shift_left(1);
  const bool guard = compare(rest, divisor) >= 0;
  if (guard) rest.sub(divisor);
  return {sig, 1 - static_cast<std::int32_t>(length) - bits + k, guard, !rest.is_zero()};
}

}  // namespace pow10_detail

constexpr BinaryPow10 truncated_pow10(std::int32_t k, std::int32_t bits) noexcept {
  const pow10_detail::Cut c = pow10_detail::cut_pow10(k, bits);
  return {c.significand.high(), c.significand.low(), c.exponent};
}

constexpr BinaryPow10 rounded_pow10(std::int32_t k, std::int32_t bits) noexcept {
  pow10_detail::Cut c = pow10_detail::cut_pow10(k, bits);
  if (c.guard && (c.sticky || (c.significand.low() & 1u) != 0)) {
    c.significand += Uint128(1);
    const bool carried = bits == 128 ? is_zero(c.significand)
                                     : !is_zero(c.significand >> static_cast<unsigned>(bits));
    if (carried) {  // the significand became 2^bits: keep its top bit only
      c.significand = Uint128(1) << static_cast<unsigned>(bits - 1);
      c.exponent += 1;
    }
  }
  return {c.significand.high(), c.significand.low(), c.exponent};
}

}  // namespace arith
