#pragma once
// The rounding rule of the shown return: a Number rounded to `digits` decimal places (tens,
// hundreds, ... for negative `digits`), halves away from zero, with a nudge of the Number nearest
// to 10^-12 (bits 3D719799812DEA11) added to the scaled magnitude, so that scaled values that lie
// just below a half only because of their binary form still round up.
//
// For n = digits > 0: P = 10^n in the extended format (the exact power rounded to 64 bits),
// P' = P stored as a double; y = P × |x| stored; z = y + nudge stored; z = i + f; i + 1 if
// f >= 0.5; the result is i ÷ P', rounded once to 64 bits and then stored, sign restored.
// For n = 0 the scaled value is |x| itself; for n < 0, y = |x| ÷ 10^-n and the result i × P'.
// Every operation is formed in the extended format and stored as a double
// (calc/detail/x87_extended.h).
//
//   round_to_digits(1.005, 2)   == 1.01     (100.49999999999998579 + nudge has fraction >= 0.5)
//   round_to_digits(2.675, 2)   == 2.68
//   round_to_digits(-0.125, 2)  == -0.13
//   round_to_digits(2.5)        == 3
//   round_to_digits(0.4999999999995) == 1,  round_to_digits(0.499999999998) == 0
//   round_to_digits(15, -1)     == 20,      round_to_digits(123.456, -2) == 100
//   round_to_digits(-0.0000273972602739726, 2) == -0.0
//
// Zeros and infinities come back unchanged. A NaN comes back with its quiet bit set, its sign
// and payload kept, for every digit count and on every build: FFF60EECFC0AF942 gives
// FFFE0EECFC0AF942, and a quiet NaN comes back as it is. A finite value stays finite wherever
// its rounded value fits in a double: where P × |x| is beyond the double range, or 10^n is
// (n > 308), the value has no digits at that place and comes back unchanged; for n < -308 the
// result is a zero of the value's sign.
#include <cstdint>

namespace calc {

[[nodiscard]] double round_to_digits(double value, std::int32_t digits = 0) noexcept;

// The whole number of hundredths that round_to_digits(value, 2) divides by 100 and stores, where
// they are fewer than 10^13 (0 too, where the result is a zero of the value's sign):
// round_to_digits(value, 2) == ±(units ÷ 100, stored), with the value's sign. False for
// infinities, NaNs and magnitudes of about 10^11 and more.
//   rounded_hundredths(15.342465753424657, units) -> true, units == 1534
//   rounded_hundredths(-0.005, units) -> true, units == 1 (round_to_digits gives -0.01)
[[nodiscard]] bool rounded_hundredths(double value, std::uint64_t& units) noexcept;

}  // namespace calc
