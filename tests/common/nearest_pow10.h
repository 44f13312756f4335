#pragma once
// A check of rounded powers of ten by exact integer arithmetic, for the tests of the tables that
// hold them (arith/pow10.h and the conversion's 80-bit tables).
#include <cstddef>
#include <cstdint>

#include "arith/big_uint.h"

namespace test_support {

// Whether sig × 2^t is 10^p (p may be negative) rounded to nearest with the given significand
// width: checked by multiplication only, 10^|p| formed by repeated multiplication by ten.
// Returns -1 when not nearest, 0 when exact, 1 when rounded.
inline int check_nearest(std::uint64_t high, std::uint64_t low, std::int32_t t, std::int32_t p,
                         std::size_t width) {
  using Big = arith::BigUint<640>;
  Big sig(high);
  sig.shift_left(64);
  sig.add(Big(low));
  if (sig.bit_length() != width) return -1;
  Big ten(1);
  for (std::int32_t i = 0; i < (p < 0 ? -p : p); ++i) ten.mul_small(10);
  // Compare |2·sig·2^t − 2·10^p| with 2^t, everything scaled to integers.
  Big lhs = sig;  // 2·sig·2^t, scaled
  Big rhs;        // 2·10^p, scaled
  Big unit;       // 2^t, scaled
  if (p >= 0) {
    // Scale by 2^-min(t, 0).
    const std::int32_t down = t < 0 ? -t : 0;
    lhs.shift_left(static_cast<std::size_t>(1 + t + down));
    rhs = ten;
    rhs.shift_left(static_cast<std::size_t>(1 + down));
    unit = Big::pow2(static_cast<std::size_t>(t + down));
  } else {
    // sig·2^t ≈ 10^p with t < 0: compare |2·sig·10^-p − 2^(1−t)| with 10^-p.
    lhs.mul(ten);
    lhs.shift_left(1);
    rhs = Big::pow2(static_cast<std::size_t>(1 - t));
    unit = ten;
  }
  if (lhs.lost() || rhs.lost() || unit.lost()) return -1;
  Big diff = compare(lhs, rhs) >= 0 ? lhs : rhs;
  diff.sub(compare(lhs, rhs) >= 0 ? rhs : lhs);
  if (diff.is_zero()) return 0;
  return compare(diff, unit) < 0 ? 1 : -1;  // no ties among powers of ten here
}

}  // namespace test_support
