#pragma once
// The exact return: amount × rate ÷ 100 ÷ 365 × days as an exact rational, rounded to two
// decimals with halves away from zero, beside the window's return (calc/calculate.h), which is
// double arithmetic with double rounding, the rate fraction taken at 13 digits and the rounding
// nudge. No floating point is used here.
//
// The three texts are read with scan_exact_decimal (numtext/exact_decimal.h): the grammar of
// to_number, full-width folding included, but every digit kept. With N = Na × Nd × Nr and
// X = Xa + Xd + Xr the exact return is ±N × 10^X / 36500; the result is
//
//   q = round(N × 10^(X + 2) / 36500), a tie (remainder exactly half the divisor) going up,
//
// computed with arith::BigUint and written as q / 100 in fixed notation, all integer digits,
// the fraction without trailing zeros and without a point when it is zero; "-" for a negative
// value whose rounded magnitude is not zero; "0" for every zero. A text without a number counts
// as 0, as in the window.
//
//   exact_return("10000", "7", "8")        -> "15.34"  (15.342465…)
//   exact_return("36500", "1", "1.005")    -> "1.01"   (exactly 1.005)
//   exact_return("1000", "365", "1.234499999999996") -> "12.34"  (the window shows 12.35)
//   exact_return("36500", "1", "-1.005")   -> "-1.01"
//   exact_return("1", "1", "-1")           -> "0"      (-0.0000273…)
//   exact_return("1e20", "365", "8")       -> "8000000000000000000"
//   exact_return("１００００", "７", "８") -> "15.34"
//
// Limits, so that time and memory stay bounded whatever the texts (the first two name the first
// text at fault, in the order amount, days, rate):
//   - a text with more than 100 significant digits: Status::too_many_digits;
//   - a text whose written exponent is beyond 10^15 in magnitude:
//     Status::exponent_out_of_range;
//   - a rounded return of 10^300 or more in magnitude (more than 300 digits before the point):
//     Status::too_large.
// A zero text (or one without a number) gives "0" before the last check; a return certainly
// below 0.005 in magnitude (below 10^2 / 36500 by the digit counts and exponents) gives "0"
// without any division. Otherwise the integers stay below 10^310, well inside the fixed capacity
// of the big integers (40 limbs, 1280 bits).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/exact_decimal.h"

namespace calc {

inline constexpr std::size_t exact_return_integer_digits_max = 300;
// "-", 300 digits, ".", two digits.
inline constexpr std::size_t exact_return_text_max = exact_return_integer_digits_max + 4;

enum class ExactField : std::uint8_t { amount, days, rate };

struct ExactReturn {
  enum class Status : std::uint8_t { ok, too_many_digits, exponent_out_of_range, too_large };
  Status status = Status::ok;
  ExactField field = ExactField::amount;      // the text at fault for the first two errors
  std::size_t length = 0;                     // of text; 0 unless ok
  char text[exact_return_text_max + 1] = {};  // zero-terminated

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
};

// The texts as the window's fields hold them (GBK bytes); a zero byte ends a text.
[[nodiscard]] ExactReturn exact_return(std::string_view amount, std::string_view days,
                                       std::string_view rate) noexcept;

// The same from texts already scanned.
[[nodiscard]] ExactReturn exact_return(const numtext::ExactDecimal& amount,
                                       const numtext::ExactDecimal& days,
                                       const numtext::ExactDecimal& rate) noexcept;

// Whether a return the window shows (a text of number_to_text) has the value of the exact
// return: the window's text must be a number from its first byte to its last (so "1.#INF",
// "-1.#IND" and the other texts of infinities and NaNs never are), and the two values must be
// equal as decimals, all zeros alike. Only the values count, not how they are written:
//
//   same_value("15.34", exact "15.34")           true
//   same_value("1e+013", exact "10000000000000")  true
//   same_value("12.35", exact "12.34")           false
//   same_value("1.234567890123e+020", exact "123456789012345678901.25")  false
//   same_value("0", exact "0") true;  same_value("-1.#IND", exact "0") false
[[nodiscard]] bool same_value(std::string_view shown, const ExactReturn& exact) noexcept;

}  // namespace calc
