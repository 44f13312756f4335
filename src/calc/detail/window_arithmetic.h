#pragma once
// The arithmetic of the window's return, shared by the Calculate handler (calc/calculate.cpp)
// and its window-free form (calc/window_return.h). The order of the operations (rate × amount,
// ÷ 365, × days) and the double rounding of each fix the last bits; the rate that enters
// per_day is the one read back from its 13-digit Text.
#include <cstdint>

#include "calc/detail/x87_extended.h"
#include "calc/round_to_digits.h"

namespace calc::detail {

inline constexpr double percent = 100.0;
inline constexpr double days_per_year = 365.0;
inline constexpr std::int32_t shown_decimals = 2;

// The rate as a decimal fraction, before its trip through a Text.
[[nodiscard]] inline double rate_fraction(double rate_percent) noexcept {
  return div_stored(rate_percent, percent);
}

// The return of one day: rate × amount ÷ 365.
[[nodiscard]] inline double per_day(double rate, double amount) noexcept {
  return div_stored(mul_stored(rate, amount), days_per_year);
}

// The return before its rounding: per day × days.
[[nodiscard]] inline double whole_return(double per_day_return, double days) noexcept {
  return mul_stored(per_day_return, days);
}

// The shown return: per day × days, rounded to two decimals by the window's rule.
[[nodiscard]] inline double shown_return(double per_day_return, double days) noexcept {
  return round_to_digits(whole_return(per_day_return, days), shown_decimals);
}

}  // namespace calc::detail
