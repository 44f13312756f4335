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
// Why the result is the chain's. Let V = N × 10^X exactly, C the Extended80 value that the chain
// leaves, z·2^k the shortcut's approximation (z of 127 or 128 bits).
//  1. The chain. N < 2^64 enters the chain exactly (its 80-bit form has the low 16 bits clear,
//     so the cut of N changes nothing). |X| <= 511 has at most three octal digits, so at most
//     three products, each by a table entry 10^p·(1 + d), |d| <= 2^-80 (rounded to 80 bits).
//     Each ext_mul forms T, the product of the two 80-bit significands (at least 2^158) divided
//     by 2^64, less the left-out piece products: those of 16-bit pieces with i + j <= 3, which
//     add up to less than (4·2^48 + 3·2^32 + 2·2^16 + 1)·2^32 < 2^83, i.e. less than 2^19
//     units of T, while T >= 2^94: a relative loss below 2^-75. Rounding T's 95 or 96 bits to 80
//     is off by at most half a unit of the 80th bit: 2^-80 relatively. So each step multiplies
//     the exact product by a factor within 1 ± (2^-75 + 2^-80 + 2^-80 + 2^-150) < 1 ± 2^-74.9,
//     three steps within 1 ± 3.01·2^-74.9 < 1 ± 2^-73.2: |C − V| < V·2^-73.2. The exponents stay
//     far inside the Extended80 range (|V| between 10^-307 and 2^64·10^288), so no product
//     saturates.
//  2. The shortcut. The table holds 10^X as T·2^e, T of 128 bits rounded to nearest: relative
//     error at most 2^-128. With n = N·2^s (bit 63 set), z = floor(n·T / 2^64) and
//     V = z·2^k·(1 + t) + w·2^k with |t| <= 2^-128, 0 <= w < 1 and z < 2^128: |V − z·2^k| <
//     2·2^k. Together: |C − z·2^k| < (2^128·2^-73.2 + 3)·2^k < 2^55·2^k.
//  3. The rounding. ext_to_double rounds C's significand to 53 bits, raised only above an exact
//     half: for a normal result that is the nearest double to C whenever C is not a midpoint
//     between two adjacent doubles. Let u·2^k be the spacing of doubles at z·2^k (u = 2^75 when
//     z has 128 bits, 2^74 when 127), r = z mod u, b = z − r. b·2^k and (b + u)·2^k are adjacent
//     doubles, and their midpoint (b + u/2)·2^k is the only one in between; the midpoints beyond
//     them are at least u/4 away from b and from b + u (the next binade down has half the
//     spacing). So when |r − u/2| > 2^56, every midpoint is more than 2^56·2^k > |C − z·2^k|
//     from z·2^k: C lies strictly between the same two midpoints as z·2^k, and both round to the
//     same double, b·2^k when r < u/2, (b + u)·2^k otherwise. The range of X keeps that double
//     normal and finite (10^-307 > 2^-1022; (2^64 − 1)·10^288 < 2^1023), and the exponent field
//     is checked besides.
// A value within 2^56 units of a midpoint, about one in 2^17 of random texts, goes to the chain.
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
