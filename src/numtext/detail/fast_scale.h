#pragma once
// A shortcut for the last steps of text-to-number conversion: N × 10^X for N below 2^64 and
// fast_scale_min <= X <= fast_scale_max, decided by one 64 × 128-bit product instead of the chain
// of Significand80 products, and only where that gives the chain's result bit for bit.
//
// fast_scale_to_double(n, x, negative, out): returns true and sets `out` to
// ext_to_double(scale_by_pow10(N as a Significand80, x)) with the sign applied, the very Number
// that scan_to_number's chain gives, when it can prove that; false (out untouched) when the
// value lies too close to a rounding boundary, when x is outside the range or when n is 0.
//
//   fast_scale_to_double(125, -1, false, out) -> true,  out == 12.5
//   fast_scale_to_double(1, -400, false, out) -> false  (outside the range)
//
// The power comes from the table that number_to_text scales with (numtext/detail/
// decimal_powers.h: 10^X cut off to 128 bits). A value within 2^56 units of a midpoint between
// two doubles, about one in 2^17 of random texts, goes to the chain. The product's lower half is
// formed only where the upper one leaves the decision open (about one in 2^9), which spares a
// 32-bit host most of its multiplications. Why every other result is the chain's:
// docs/design.md, "The wide-product shortcut". Inline, so that the conversion keeps N and X in
// registers from the scan to the result.
#include <bit>
#include <cstdint>

#include "arith/pow10.h"
#include "arith/uint128.h"
#include "numtext/detail/decimal_powers.h"

namespace numtext {

inline constexpr std::int32_t fast_scale_min = -307;
inline constexpr std::int32_t fast_scale_max = 288;
static_assert(fast_scale_min >= min_power_of_ten && fast_scale_max <= max_power_of_ten);

namespace detail {

// The shortcut's last steps: z = zh·2^64 + (what lies below) and r as in fast_scale_to_double,
// decided (above: r > u/2).
[[nodiscard]] inline bool fast_scale_result(std::uint64_t zh, bool above, unsigned cut,
                                            std::int32_t exponent, int s, bool negative,
                                            double& out) noexcept {
  // value ≈ m · 2^e2 with 2^52 <= m <= 2^53.
  const std::uint64_t m = (zh >> cut) + static_cast<std::uint64_t>(above);
  const std::int32_t e2 = static_cast<std::int32_t>(cut) + 128 + exponent - s;
  // The range of x keeps the result normal and finite: the field of m's leading bit, 1 to 2045
  // (checked besides); an m of 2^53 carries into the next field by itself.
  const std::int32_t field = e2 + 52 + 1023;
  if (field < 1 || field > 2045) return false;
  const std::uint64_t sign = static_cast<std::uint64_t>(negative) << 63;
  out = std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(field - 1) << 52) + m));
  return true;
}

// The shortcut with the whole product, where its upper half alone leaves the decision open.
[[gnu::noinline]] inline bool fast_scale_whole(std::uint64_t n, std::int32_t x, bool negative,
                                               double& out) noexcept {
  const arith::BinaryPow10& t = power_of_ten(x);
  const int s = std::countl_zero(n);
  const std::uint64_t m64 = n << s;
  const arith::Uint128 upper = arith::mul_64x64(m64, t.high);
  const std::uint64_t add = arith::mul_64x64(m64, t.low).high();
  const std::uint64_t zl = upper.low() + add;
  const std::uint64_t zh = upper.high() + static_cast<std::uint64_t>(zl < add);  // z < 2^128
  const unsigned cut = 10 + static_cast<unsigned>(zh >> 63);
  const std::uint64_t half_h = std::uint64_t{1} << (cut - 1);
  const std::uint64_t rh = zh & ((std::uint64_t{1} << cut) - 1);
  // Undecided when |r - u/2| <= 2^56, that is when r - u/2 + 2^56 lies in [0, 2^57].
  constexpr std::uint64_t margin = std::uint64_t{1} << 56;
  const std::uint64_t wl = zl + margin;
  const std::uint64_t wh = rh - half_h + static_cast<std::uint64_t>(wl < margin);
  if (wh == 0 && wl <= 2 * margin) return false;
  // r > u/2 exactly when rh >= half_h: an r of u/2 + less than 2^56 is undecided.
  return fast_scale_result(zh, rh >= half_h, cut, t.exponent, s, negative, out);
}

}  // namespace detail

// The shortcut in two steps, so that a conversion can keep the rare second one out of its way:
// fast_scale_upper decides with the upper half of the product (`out` set), or leaves the value
// to the whole product (detail::fast_scale_whole), or to the chain (x outside the range, n 0).
enum class FastScale { decided, whole, chain };

[[nodiscard]] inline FastScale fast_scale_upper(std::uint64_t n, std::int32_t x, bool negative,
                                                double& out) noexcept {
  if (x < fast_scale_min || x > fast_scale_max || n == 0) return FastScale::chain;
  const arith::BinaryPow10& t = power_of_ten(x);
  const int s = std::countl_zero(n);
  // z = floor((n·2^s) · T / 2^64) = zh·2^64 + zl, below 2^128 and at least 2^126: first from the
  // upper product alone, which leaves out less than 2^64.
  const std::uint64_t zh = arith::mul_64x64(n << s, t.high).high();
  // Doubles are u = 2^(64 + cut) units of z apart, cut = 10 + top; r = z mod u is rh·2^64 + zl,
  // its half u/2 is half_h·2^64. With rh more than two away from half_h, what the product
  // leaves out cannot change the decision: r > u/2 exactly when rh >= half_h. (rh has at most
  // 11 bits: 32-bit arithmetic, for the 32-bit hosts.)
  const unsigned cut = 10 + static_cast<unsigned>(zh >> 63);
  const std::uint32_t half_h = std::uint32_t{1} << (cut - 1);
  const std::uint32_t rh = static_cast<std::uint32_t>(zh) & (2 * half_h - 1);
  if (rh - (half_h - 2) <= 2) [[unlikely]]
    return FastScale::whole;
  if (!detail::fast_scale_result(zh, rh >= half_h, cut, t.exponent, s, negative, out)) {
    return FastScale::chain;
  }
  return FastScale::decided;
}

[[nodiscard]] inline bool fast_scale_to_double(std::uint64_t n, std::int32_t x, bool negative,
                                               double& out) noexcept {
  switch (fast_scale_upper(n, x, negative, out)) {
    case FastScale::decided: return true;
    case FastScale::whole: return detail::fast_scale_whole(n, x, negative, out);
    default: return false;
  }
}

}  // namespace numtext
