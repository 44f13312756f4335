#pragma once
// A shortcut for the last steps of text-to-number conversion on hosts with 128-bit integers:
// N × 10^X for N below 2^64 and fast_scale_min <= X <= fast_scale_max, decided by one 64 × 128-bit
// product instead of the chain of Extended80 products, and only where that gives the chain's
// result bit for bit.
//
// fast_scale_to_double(n, x, negative, out): n != 0. Returns true and sets `out` to
// ext_to_double(scale_by_pow10(N as an Extended80, x)) with the sign applied, the very Number
// that scan_to_number's chain gives, when it can prove that; false (out untouched) when the
// value lies too close to a rounding boundary, when x is outside the range, or when the host has
// no 128-bit integers (has_fast_scale false: then it always returns false and has no table).
//
//   fast_scale_to_double(125, -1, false, out) -> true,  out == 12.5
//   fast_scale_to_double(1, -400, false, out) -> false  (outside the range)
//
// A value within 2^56 units of a midpoint between two doubles, about one in 2^17 of random
// texts, goes to the chain. Why every other result is the chain's: docs/design.md, "The
// wide-product shortcut".
#include <cstdint>

#include "arith/pow10.h"
#include "arith/uint128.h"

namespace numtext {

inline constexpr bool has_fast_scale = arith::native_uint128;

inline constexpr std::int32_t fast_scale_min = -307;
inline constexpr std::int32_t fast_scale_max = 288;

// The shortcut's table entry for fast_scale_min <= q <= fast_scale_max: 10^q rounded to 128 bits,
// ties to even (arith::rounded_pow10(q, 128)); {0, 0, 0} where there is no table (has_fast_scale
// false).
[[nodiscard]] arith::BinaryPow10 fast_scale_entry(std::int32_t q) noexcept;

[[nodiscard]] bool fast_scale_to_double(std::uint64_t n, std::int32_t x, bool negative,
                                        double& out) noexcept;

}  // namespace numtext
