#include "numtext/detail/decimal_digits.h"

#include <bit>
#include <cstdint>

#include "arith/big_uint.h"
#include "arith/uint128.h"
#include "numtext/detail/decimal_powers.h"

namespace numtext {
namespace {

constexpr std::uint64_t ten_pow_18 = 1000000000000000000u;

// Both paths first pick the point from the binary exponent: with the magnitude in
// [2^b, 2^(b+1)) and point = floor(b·log10 2) + 1, the magnitude · 10^(18 - point) lies in
// [10^17, 2·10^18). A result of 10^18 or more has one digit too many: the point moves up one and
// the last digit goes (floor(floor(x) / 10) = floor(x / 10), so the cut stays exact).
TruncatedDigits finish(std::uint64_t scaled, int point) noexcept {
  if (scaled >= ten_pow_18) return {scaled / 10, point + 1};
  return {scaled, point};
}

int estimated_point(std::uint64_t significand, int exponent) noexcept {
  const int top_bit = static_cast<int>(std::bit_width(significand)) - 1;
  return floor_log10_pow2(exponent + top_bit) + 1;
}

// The exact path's big integer. Its largest values: significand · 5^341 (below 2^845, scaling up
// the smallest subnormal) and significand · 2^971 (below 2^1024, before dividing the largest
// doubles by 10^291): 36 limbs of 32 bits hold either.
using Big = arith::BigUint<36>;

}  // namespace

TruncatedDigits truncated_digits_exact(std::uint64_t significand, int exponent) noexcept {
  const int point = estimated_point(significand, exponent);
  const int scale = 18 - point;  // the wanted digits are floor(significand · 2^exponent · 10^scale)
  Big value(significand);
  if (scale >= 0) {
    // 10^scale = 5^scale · 2^scale: multiply by the fives, then shift by exponent + scale.
    value.mul_pow5(static_cast<std::size_t>(scale));
    const int shift = exponent + scale;
    if (shift >= 0) {
      value.shift_left(static_cast<std::size_t>(shift));
      return finish(value.bits64(0), point);
    }
    return finish(value.bits64(static_cast<std::size_t>(-shift)), point);
  }
  // A point of 19 or more means a magnitude of 10^18 or more, so exponent > 0 here.
  value.shift_left(static_cast<std::size_t>(exponent));
  value.div_pow10(static_cast<std::size_t>(-scale));
  return finish(value.bits64(0), point);
}

TruncatedDigits truncated_digits(std::uint64_t significand, int exponent) noexcept {
  // Normalise so that the significand has bit 52 set: the error bound below counts on it.
  const int normalise = std::countl_zero(significand) - 11;
  const std::uint64_t m = significand << normalise;
  const int e = exponent - normalise;
  const int point = floor_log10_pow2(e + 52) + 1;
  const int scale = 18 - point;
  if (scale < 0 && e <= 11) {
    // An integer below 2^64 (and at least 10^18, so scale is -1 or -2): divide it outright.
    // These are the inputs whose scaled value is most often a whole number, which the
    // approximation below could not decide.
    return finish((m << e) / (scale == -1 ? 10u : 100u), point);
  }
  const arith::BinaryPow10& power = power_of_ten(scale);

  // Q = m · T in three 64-bit words: q2·2^128 + q1·2^64 + q0, below 2^181.
  const arith::Uint128 low = arith::mul_64x64(m, power.low);
  const arith::Uint128 high = arith::mul_64x64(m, power.high);
  const std::uint64_t q0 = low.low();
  const std::uint64_t q1 = low.high() + high.low();
  const std::uint64_t q2 = high.high() + (q1 < low.high() ? 1 : 0);

  // m · 2^e · 10^scale = (Q + m·d) / 2^s with d in [0, 1) (d = 0 for exact powers) and
  // s = -(e + exponent). Q lies in [2^179, 2^181) and the quotient in [10^17, 2·10^18), so s is
  // between 118 and 125 and floor(Q / 2^s) is taken from q2 and q1 alone.
  const int s = -(e + power.exponent);
  const std::uint64_t scaled = (q2 << (128 - s)) | (q1 >> (s - 64));

  if (scale < 0 || scale > max_exact_power_of_ten) {
    // floor((Q + m·d) / 2^s) is floor(Q / 2^s) whenever the s low bits of Q are at most
    // 2^s - m, that is when their complement (2^s - 1 - low bits) is at least m - 1.
    const std::uint64_t complement_middle = ~q1 & ((std::uint64_t{1} << (s - 64)) - 1);
    if (complement_middle == 0 && ~q0 < m - 1) return truncated_digits_exact(significand, exponent);
  }
  return finish(scaled, point);
}

}  // namespace numtext
