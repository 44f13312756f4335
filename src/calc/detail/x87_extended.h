#pragma once
// The floating-point unit's extended format and the few operations the Calculate handler and
// round_to_digits perform in it, emulated in portable integer code so that every build (with or
// without an 80-bit long double, with or without an x87) gives the same bits.
//
// An X87Extended is laid out as the x87 register holds it: a 64-bit significand with an explicit
// integer bit and a 16-bit word of sign (bit 15) and biased exponent (bias 16383). Normal values
// have the integer bit set and an exponent of 1..7FFE; exponent 0 holds zero and the denormals;
// exponent 7FFF holds the infinity (significand 8000000000000000) and the NaNs (quiet bit 62 set
// once they have passed through an operation). The arithmetic works as the unit does with the
// control word 037F: a 64-bit significand, rounding to nearest with ties to even, every exception
// masked (overflow gives an infinity, underflow a denormal or zero, invalid operations the
// default NaN FFFF C000000000000000, division by zero an infinity).
//
// Operands are values from_double, the arithmetic and the power table give; the encodings the
// unit does not support (unnormals, pseudo-denormals, pseudo-NaNs) are not given a meaning here.
//
// NaN operands propagate quieted; given two NaNs the result is the one with the larger
// significand (the positive one when the significands are equal).
//
// to_double is the store to a double (FST m64): it rounds again to 53 bits, nearest with ties to
// even, gives an infinity of the sign above the double's range, rounds once from the extended
// value to the subnormal precision below 2^-1022, and keeps the sign of a result that underflows
// to zero. Each result of mul/div/add followed by to_double is thus rounded twice:
//
//   to_double(mul(from_double(3807.0), from_double(0.105)))
//       == 399.7350000000000136424205265939235687255859375    (bits 4078FBC28F5C28F6)
//   whereas a single rounding of the exact product gives
//   399.73499999999995679900166578590869903564453125 (bits 4078FBC28F5C28F5).
//   to_double(mul(from_double(inf), from_double(0.0)))   bits FFF8000000000000
//   to_double(div(from_double(1.0), from_double(-0.0)))  == -inf
#include <cstdint>

namespace calc {

struct X87Extended {
  std::uint64_t significand = 0;    // explicit integer bit in bit 63
  std::uint16_t sign_exponent = 0;  // sign in bit 15, biased exponent in bits 0..14

  friend constexpr bool operator==(const X87Extended&, const X87Extended&) = default;
};

// The exact extended value of a double (FLD m64); a signalling NaN is quieted, as the load does.
// from_double(1.0) == X87Extended{0x8000000000000000, 0x3FFF}
[[nodiscard]] X87Extended from_double(double value) noexcept;

// The store to a double, rounding to 53 bits (see above).
[[nodiscard]] double to_double(X87Extended value) noexcept;

// a × b, a ÷ b, a + b, each rounded once to the 64-bit significand.
[[nodiscard]] X87Extended mul(X87Extended a, X87Extended b) noexcept;
[[nodiscard]] X87Extended div(X87Extended a, X87Extended b) noexcept;
[[nodiscard]] X87Extended add(X87Extended a, X87Extended b) noexcept;

// The sign flipped; exact, NaNs included.
[[nodiscard]] constexpr X87Extended negate(X87Extended value) noexcept {
  return {value.significand, static_cast<std::uint16_t>(value.sign_exponent ^ 0x8000u)};
}

// Shorthands for one operation on two doubles, the result stored as a double: double rounding.
// mul_stored(3807.0, 0.105) has the bits 4078FBC28F5C28F6.
[[nodiscard]] double mul_stored(double a, double b) noexcept;
[[nodiscard]] double div_stored(double a, double b) noexcept;
[[nodiscard]] double add_stored(double a, double b) noexcept;

}  // namespace calc
