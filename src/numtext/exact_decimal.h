#pragma once
// Text to exact decimal: the number at the start of a text, read by the same rules as to_number
// (numtext/to_number.h) but kept exactly, every significant digit and the whole exponent, for
// arithmetic that must not round (calc/exact_return.h).
//
// The text is read through fold_fullwidth; leading bytes 09..0D and 20 are skipped; then
//   [+-] digits ["." digits] | "." digits, then [EeDd][+-]digits if digits follow the letter;
// whatever follows is ignored, a zero byte ends the text. The value is ±N × 10^X, N the
// significant digits (from the first non-zero one to the last non-zero one) and X the decimal
// exponent. There is no cut at 24 digits and no rounding; instead there are two limits, so that
// what the scan keeps stays small whatever the text:
//
//   - N has at most exact_digits_max (100) significant digits. A number with more gives
//     ExactStatus::too_many_digits; the scan stops at the 101st.
//   - The written exponent is at most exact_exponent_max (10^15) in magnitude. A larger one
//     gives ExactStatus::exponent_out_of_range, unless N is 0 (every mantissa digit is 0), which
//     is zero whatever the exponent.
//
// Zeros before the point and after the last non-zero digit go into X; X is the written exponent
// plus those zeros less the digits after the point, so |X| stays below 10^15 plus the text's
// length.
//
//   scan_exact_decimal(" -12.50e1")                 digits "125", X = 0, negative
//   scan_exact_decimal("0.0800")                    digits "8", X = -2
//   scan_exact_decimal("１２．５％")                digits "125", X = -1
//   scan_exact_decimal("1.2345678901234567890123456789")   all 29 digits, X = -28
//   scan_exact_decimal("1e")  digits "1", X = 0    scan_exact_decimal("5.e2")  digits "5", X = 2
//   scan_exact_decimal("abc"), ("."), ("-")         has_digits false
//   scan_exact_decimal("-0e99999999999999999")      zero (count 0), negative, ok
//   scan_exact_decimal("1e99999999999999999")       exponent_out_of_range
//
// Cost: one pass over the number's bytes; no allocation, no state, no floating point.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace numtext {

inline constexpr std::size_t exact_digits_max = 100;
inline constexpr std::int64_t exact_exponent_max = 1'000'000'000'000'000;

enum class ExactStatus : std::uint8_t { ok, too_many_digits, exponent_out_of_range };

struct ExactDecimal {
  ExactStatus status = ExactStatus::ok;
  bool has_digits = false;    // a mantissa digit was found; false means the text holds no number
  bool negative = false;      // the sign written, zeros included ("-0")
  std::uint32_t count = 0;    // significant digits in `digits`; 0 when the value is zero
  std::int64_t exponent = 0;  // X; 0 for zero
  std::size_t end = 0;  // bytes of the text up to the end of the number (white space included);
                        // 0 without a number and for too_many_digits
  char digits[exact_digits_max] = {};  // ASCII "1".."9" first and last, "0" to "9" between

  [[nodiscard]] constexpr std::string_view significand() const noexcept { return {digits, count}; }
};

[[nodiscard]] ExactDecimal scan_exact_decimal(std::string_view text) noexcept;

}  // namespace numtext
