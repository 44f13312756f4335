#pragma once
// Text to Number: the conversion behind every value the calculator reads from a field.
//
// to_number never fails. Any bytes of any length give a Number, never a NaN: a text that does not
// begin with a number gives +0.0, and whatever follows the number is ignored. The result is
// decided bit for bit by these steps (it is not always the double nearest to the text):
//
//   1-3. The scan (numtext/scan.h): full-width characters fold to their single-byte forms,
//      leading white space is skipped, and the number at the start gives N (at most 24
//      significant digits, the 25th rounding half up) and the decimal exponent X.
//   4. X > 5200 gives ±inf, X < −5200 gives ±0. N goes into a Significand80 exactly; when X != 0
//      its low 16 bits are cleared (N cut to 64 bits) and
//   5. scale_by_pow10 multiplies it by 10^X with ext_mul, one table power per octal digit of X;
//   6. the text's sign is set and
//   7. ext_to_double rounds to the Number. An exact half is not raised (it goes toward zero).
//      Below 2^-1022 the 80-bit value is rounded once, straight to the subnormal's precision,
//      with the same rule; below 2^-1076 the result is zero. The sign is kept.
//
// Examples (Numbers as their bit patterns where decimals would not be exact):
//
//   to_number("10000") == 10000          to_number("１２．５") == 12.5
//   to_number(" 8%")  == 8               to_number("1,000") == 1     to_number("5.e2") == 500
//   to_number("abc") == +0.0             to_number("-") == +0.0      to_number("-0") == -0.0
//   to_number(nullptr) == +0.0           to_number("0x10") == +0.0   to_number("1e400") == +inf
//   to_number("0.1")               bits 3FB999999999999A
//   to_number("9007199254740993")  == 9007199254740992  (exact half: toward zero)
//   to_number("75944227320162577631e-10")  bits 41FC4A9B1CC04297 (N cut to 64 bits; the nearest
//                                           double is ...98)
//
// Against the correctly rounded double, the result is at most one unit in the last place off
// for normal results, with the same sign, and overflows and underflows in the same places up to
// that unit. Linear in the number's length; no allocation, no state; safe on any thread. The
// quick paths that give the same bits as these steps, and what they cost: docs/design.md, "Text
// to number".
#include <cstdint>
#include <string_view>

namespace numtext {

// The conversion. nullptr is the absent text and reads like "". The string_view form reads at
// most text.size() bytes, a zero byte still ending the text.
[[nodiscard]] double to_number(const char* text) noexcept;
[[nodiscard]] double to_number(std::string_view text) noexcept;

// The Number of every text whose scan (numtext/scan.h) gives the sign `negative`, N and X with
// N × 10^X == n × 10^x: to_number of such a text, without the text (n may keep trailing zeros;
// n == 0 gives the zero of that sign, as "-0" does). What the texts that format_decimal writes
// read back as (numtext/number_to_text.h). No allocation, no state.
//
//   decimal_to_number(false, 503, -4) == to_number("0.0503")
//   decimal_to_number(true, 800, -2) == -8     decimal_to_number(false, 1, 400) == +inf
[[nodiscard]] double decimal_to_number(bool negative, std::uint64_t n, std::int64_t x) noexcept;

// Numbers given where a text is expected are taken as they are, rounded to the nearest double
// (ties to even) where they do not fit: to_number(std::int64_t{9007199254740993}) ==
// 9007199254740992. A float widens exactly; a double is returned unchanged. NaNs come back quiet
// with their sign and payload, as the floating-point unit loads them, on every build: a
// signalling NaN gets its quiet bit (7FF0000000000001 -> 7FF8000000000001), and a float NaN's
// fraction goes to the top of the double's (7F800001 -> 7FF8000020000000, FFC00000 ->
// FFF8000000000000).
[[nodiscard]] double to_number(std::uint8_t value) noexcept;
[[nodiscard]] double to_number(std::int16_t value) noexcept;
[[nodiscard]] double to_number(std::int32_t value) noexcept;
[[nodiscard]] double to_number(std::int64_t value) noexcept;
[[nodiscard]] double to_number(float value) noexcept;
[[nodiscard]] double to_number(double value) noexcept;

}  // namespace numtext
