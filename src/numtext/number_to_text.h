#pragma once
// Number to Text: the general number format with 13 significant digits, settled in every detail.
//
// 1. Zeros, infinities and NaNs: +0 and -0 give "0"; infinities "1.#INF" and "-1.#INF"; the NaN
//    of invalid arithmetic (sign set, only the quiet bit of the fraction set) "-1.#IND"; any
//    other NaN "1.#QNAN" or "-1.#QNAN" by its sign. A signalling NaN is made quiet first.
// 2. A finite nonzero Number's 17-digit intermediate (DecimalForm): its exact decimal expansion
//    0.d1 d2 … × 10^point, cut to 18 digits, d18 >= 5 adding one to d17 (carrying through 9s),
//    d18 and trailing zeros dropped.
// 3. 13 digits: the intermediate's first 13 (zero-filled), one added when its 14th digit is 5 or
//    more. Only that 14th digit decides, so halves go away from zero.
// 4. X = point - 1 after step 3. X below -4 or 13 and above: exponent form, "d.dddde+XXX" with a
//    signed exponent of at least three digits; otherwise fixed form.
// 5. Trailing zeros after the "." go, then a "." with nothing after it; "-" for negatives.
//
//   0.08                  -> intermediate 80000000000000002, point -1   -> "0.08"
//   123456789012.25       -> 12345678901225, 12                         -> "123456789012.3"
//   1.2345678901235       -> 12345678901235, 1 (exactly 1.2345678901234999891…) -> "1.234567890124"
//   9999999999999.5       -> 99999999999995, 13                         -> "1e+013"
//   0.0000999999999999995 -> 99999999999999503, -4                      -> "0.0001"
//   0.00001               -> 10000000000000001, -4                      -> "1e-005"
//   -2.5 -> "-2.5"    100 -> "100"    -0.0 -> "0"    1.7976931348623157e308 -> "1.797693134862e+308"
//
// Texts are made only of "0"-"9", ".", "-", "+", "e" (and "#", "I", "N", "F", "D", "Q", "A" for
// infinities and NaNs), never empty, at most max_text_length bytes. Nothing here fails, keeps
// state or depends on the locale or the floating-point environment.
#include <cstddef>

namespace numtext {

// The longest Text, as in "-1.797693134862e+308"; a buffer needs one byte more.
inline constexpr std::size_t max_text_length = 20;

// The 17-digit decimal intermediate of a Number: magnitude ≈ 0.digits × 10^point.
struct DecimalForm {
  bool negative;   // the sign bit, except that both zeros give false
  int point;       // from -323 to 309 for finite Numbers; 0 for zero, infinities and NaNs
  char digits[18]; // 1 to 17 ASCII digits, the first not "0" and no trailing "0", terminated;
                   // "0" for zero; empty for infinities and NaNs
};

// The intermediate of step 2. Allocates nothing.
[[nodiscard]] DecimalForm decimal_form(double number) noexcept;

// Writes the Text of `number` and a terminating zero into out (max_text_length + 1 bytes) and
// returns its length. Allocates nothing.
std::size_t format_number(double number, char* out) noexcept;

// The Text of `number` as a new Text of exactly its length + 1 bytes on the text heap
// (numtext/text.h); the caller releases it with release_text.
[[nodiscard]] char* number_to_text(double number) noexcept;

}  // namespace numtext
