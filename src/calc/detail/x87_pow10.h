#pragma once
// The scale factors of round_to_digits: 10^n for n = 0..308 as extended values, each the exact
// power rounded to a 64-bit significand (nearest, ties to even). Up to 10^27 the power is exact;
// from 10^28 on (5^28 needs 65 bits) it is rounded.
//
//   pow10_extended(0) == X87Extended{0x8000000000000000, 0x3FFF}    1
//   pow10_extended(2) == X87Extended{0xC800000000000000, 0x4005}    100
#include <cstdint>

#include "calc/detail/x87_extended.h"

namespace calc {

// The largest n whose 10^n is a finite double.
inline constexpr std::int32_t max_pow10 = 308;

// n must lie in 0..max_pow10.
[[nodiscard]] X87Extended pow10_extended(std::int32_t n) noexcept;

}  // namespace calc
