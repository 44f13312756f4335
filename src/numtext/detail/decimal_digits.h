#pragma once
// The first 18 significant decimal digits of a binary floating-point magnitude, cut off without
// regard to the digits after them, found exactly.
//
// A magnitude significand · 2^exponent (significand nonzero and below 2^53, exponent from -1074
// to 971: every finite nonzero double) has an exact decimal expansion 0.d1 d2 d3 … × 10^point
// with d1 != 0. truncated_digits returns d1 … d18 as one integer in [10^17, 10^18) (an
// expansion shorter than 18 digits filled with zeros) and the point.
//
//   truncated_digits(1, -1)                 -> {500000000000000000, 0}     0.5
//   truncated_digits(5, 1)                  -> {100000000000000000, 2}     10
//   truncated_digits(0x1999999999999a, -56) -> {100000000000000005, 0} 0.1000000000000000055511…
//   truncated_digits(1, -1074)              -> {494065645841246544, -323}  smallest subnormal
//
// truncated_digits scales by a 128-bit power of ten and falls back to truncated_digits_exact
// (big-integer arithmetic on the stack) whenever the cut-off power's error could reach the next
// integer; both give the same result for every input (docs/design.md, "The 18 digits").
// Neither allocates.
#include <cstdint>

namespace numtext {

struct TruncatedDigits {
  std::uint64_t digits;  // d1 … d18, in [10^17, 10^18)
  int point;             // from -323 to 309 for doubles
};

[[nodiscard]] TruncatedDigits truncated_digits(std::uint64_t significand, int exponent) noexcept;
[[nodiscard]] TruncatedDigits truncated_digits_exact(std::uint64_t significand,
                                                     int exponent) noexcept;

// floor(binary_exponent · log10(2)) for binary_exponent from -1100 to 1100.
[[nodiscard]] constexpr int floor_log10_pow2(int binary_exponent) noexcept {
  return (binary_exponent * 78913) >> 18;  // 78913 / 2^18 = 0.30102920…; >> floors negatives too
}

}  // namespace numtext
