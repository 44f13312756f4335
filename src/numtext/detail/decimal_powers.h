#pragma once
// Powers of ten as 128-bit binary approximations, for the fast path of decimal_digits.cpp and the
// shortcut of text to number (numtext/detail/fast_scale.h).
//
// For every k from min_power_of_ten to max_power_of_ten, power_of_ten(k) = {high, low, exponent}
// with T = high·2^64 + low in [2^127, 2^128) and
//
//     T · 2^exponent  <=  10^k  <  (T + 1) · 2^exponent,
//
// that is T is 10^k cut off (never rounded up) to 128 bits: arith::truncated_pow10(k, 128). For
// 0 <= k <= max_exact_power_of_ten the cut loses nothing (5^k still fits in 128 bits) and
// T · 2^exponent is exactly 10^k.
//
//   power_of_ten(0)  = {0x8000000000000000, 0x0000000000000000, -127}   2^127 · 2^-127 = 1
//   power_of_ten(3)  = {0xfa00000000000000, 0x0000000000000000, -118}   1000
//   power_of_ten(-1) = {0xcccccccccccccccc, 0xcccccccccccccccc, -131}   just below 0.1
#include <array>
#include <cstddef>

#include "arith/pow10.h"

namespace numtext {

// The range that a double's 18-digit scaling can ask for, 10^-291 (scaling down the largest
// doubles) to 10^341 (scaling up the smallest subnormal), and down to 10^-307, the least power
// that the text-to-number shortcut scales by.
inline constexpr int min_power_of_ten = -307;
inline constexpr int max_power_of_ten = 341;
inline constexpr int max_exact_power_of_ten = 55;

extern const std::array<arith::BinaryPow10, max_power_of_ten - min_power_of_ten + 1>
    power_of_ten_table;

// k must lie in [min_power_of_ten, max_power_of_ten].
[[nodiscard]] inline const arith::BinaryPow10& power_of_ten(int k) noexcept {
  return power_of_ten_table[static_cast<std::size_t>(k - min_power_of_ten)];
}

}  // namespace numtext
