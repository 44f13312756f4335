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
//   -2.5 -> "-2.5"    100 -> "100"    -0.0 -> "0"    1.7976931348623157e308 ->
//   "1.797693134862e+308"
//
// Texts are made only of "0"-"9", ".", "-", "+", "e" (and "#", "I", "N", "F", "D", "Q", "A" for
// infinities and NaNs), never empty, at most max_text_length bytes. Nothing here fails, keeps
// state or depends on the locale or the floating-point environment.
//
// The same conversion for the other kinds of value (the calculator itself passes only Numbers):
// 8-bit integers unsigned, 16-, 32- and 64-bit integers signed, in plain decimal; a float by the
// rules above with 6 significant digits in place of 13 (the general format "%.6g"):
//
//   - The 6 digits come from the float's exact value (every float widens to a double exactly),
//     with no 17-digit intermediate: they are its first 6 decimal digits, plus one when the 7th
//     is 5 or more, so halves go away from zero: 1234565f -> "1.23457e+006".
//   - Exponent form when X is below -4 or 6 and above, three exponent digits, the same trimming.
//   - Infinities and NaNs give the texts of the double the floating-point unit widens the float
//     to: the fraction moves to the top of the double's, and a signalling NaN comes back quiet.
//     So the default NaN FFC00000 gives "-1.#IND", and FF800001 (signalling) "-1.#QNAN".
//
//   uint8_to_text(255) -> "255"      int16_to_text(-32768) -> "-32768"
//   int64_to_text(INT64_MIN) -> "-9223372036854775808" (20 bytes, the longest Text of any kind)
//   float_to_text(0.1f) -> "0.1" (exactly 0.100000001490116…)
//   float_to_text(100000.0f) -> "100000"      float_to_text(1000000.0f) -> "1e+006"
//   float_to_text(FLT_MAX) -> "3.40282e+038"  float_to_text(-0.0f) -> "0"
//   float_to_text(0.0001f) -> "0.0001" (exactly 0.0000999999997473…: the carry leaves the
//                             exponent form)
//
// These have names of their own rather than overloads of number_to_text, so that an int or a
// float handed to number_to_text still converts to a Number and keeps that form (0.1f as a
// Number is "0.1000000014901"), and an unsigned or long argument stays unambiguous.
#include <cstddef>
#include <cstdint>

namespace numtext {

// The longest Text, as in "-1.797693134862e+308" (and "-9223372036854775808" of the 64-bit
// integers); a buffer needs one byte more.
inline constexpr std::size_t max_text_length = 20;

// The 17-digit decimal intermediate of a Number: magnitude ≈ 0.digits × 10^point.
struct DecimalForm {
  bool negative;    // the sign bit, except that both zeros give false
  int point;        // from -323 to 309 for finite Numbers; 0 for zero, infinities and NaNs
  char digits[18];  // 1 to 17 ASCII digits, the first not "0" and no trailing "0", terminated;
                    // "0" for zero; empty for infinities and NaNs
};

// The intermediate of step 2. Allocates nothing.
[[nodiscard]] DecimalForm decimal_form(double number) noexcept;

// Writes the Text of `number` and a terminating zero into out (max_text_length + 1 bytes) and
// returns its length. Allocates nothing.
std::size_t format_number(double number, char* out) noexcept;

// The Text of the decimal ±n × 10^x of at most 13 significant digits (n's trailing zeros aside)
// and x from -400 to 400, laid out by steps 4 to 8 as if they were a Number's 13 digits: the Text
// that format_number gives every Number within 2^-50 of that value, relatively (docs/design.md,
// "Texts of short decimals"). n == 0 gives "0", as both zeros do; any other decimal gives the
// Text of its Number, format_number(decimal_to_number(negative, n, x)) (numtext/to_number.h).
// Writes a terminating zero into out (max_text_length + 1 bytes) and returns the length.
// Allocates nothing.
//
//   format_decimal(false, 503, -4, out) -> "0.0503"    format_decimal(true, 153400, -4, out) ->
//   "-15.34" format_decimal(false, 5, -7, out)   -> "5e-007"    format_decimal(false, 12, 12, out)
//   -> "1.2e+013" format_decimal(false, 8, 2, out)    -> "800"       format_decimal(true, 0, 5,
//   out) -> "0"
std::size_t format_decimal(bool negative, std::uint64_t n, int x, char* out) noexcept;

// format_decimal(negative, h, -2, out) for a whole number of hundredths h, as a shown return
// is: the whole part's digits, then "." and the tenths and hundredths where they are not zeros,
// made straight from h (docs/design.md, "Texts of short decimals"). Any h is taken; below 10^13,
// the usual case, without format_decimal's general layout.
//
//   format_hundredths(false, 1534, out) -> "15.34"   format_hundredths(true, 1530, out) -> "-15.3"
//   format_hundredths(false, 5, out)    -> "0.05"    format_hundredths(true, 0, out)    -> "0"
std::size_t format_hundredths(bool negative, std::uint64_t h, char* out) noexcept;

// The Text of `number` as a new Text of exactly its length + 1 bytes on the text heap
// (numtext/text.h); the caller releases it with release_text.
[[nodiscard]] char* number_to_text(double number) noexcept;

// The other kinds: format_... writes the Text and a terminating zero into out (max_text_length
// + 1 bytes) and returns its length; ..._to_text returns it as a new Text, as number_to_text
// does. None allocates beyond that Text.
std::size_t format_uint8(std::uint8_t value, char* out) noexcept;
std::size_t format_int16(std::int16_t value, char* out) noexcept;
std::size_t format_int32(std::int32_t value, char* out) noexcept;
std::size_t format_int64(std::int64_t value, char* out) noexcept;
std::size_t format_float(float value, char* out) noexcept;
[[nodiscard]] char* uint8_to_text(std::uint8_t value) noexcept;
[[nodiscard]] char* int16_to_text(std::int16_t value) noexcept;
[[nodiscard]] char* int32_to_text(std::int32_t value) noexcept;
[[nodiscard]] char* int64_to_text(std::int64_t value) noexcept;
[[nodiscard]] char* float_to_text(float value) noexcept;

}  // namespace numtext
