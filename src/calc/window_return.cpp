#include "calc/window_return.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "calc/detail/window_arithmetic.h"
#include "numtext/to_number.h"

namespace calc {
namespace {

// A rate text that is a plain decimal and nothing else: an optional sign, digits with at most
// one point among them (at least one digit), at most 64 bytes and at most 13 significant digits
// once the zeros before and after them are set aside. Its value is ±n × 10^x exactly, n having
// no trailing zeros (0 for a text of zeros).
struct PlainDecimal {
  bool negative;
  std::uint64_t n;
  std::int32_t x;
};
constexpr std::uint64_t ten_pow_13 = 10000000000000u;
constexpr std::size_t plain_max = 64;

bool plain_decimal(std::string_view text, PlainDecimal& out) noexcept {
  if (text.empty() || text.size() > plain_max) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  out.negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint64_t n = 0;
  std::int32_t significant = 0;  // digits from the first that is not 0, trailing zeros included
  std::int32_t after_point = 0;
  bool point = false;
  bool any_digit = false;
  for (; p != end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d < 10) {
      any_digit = true;
      if (n != 0 || d != 0) {
        if (++significant > 19) return false;  // n stays below 10^19
        n = n * 10 + d;
      }
      after_point += static_cast<std::int32_t>(point);
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!any_digit) return false;
  std::int32_t x = -after_point;
  if (n != 0) {
    while (n % 10 == 0) {
      n /= 10;
      ++x;
    }
  }
  if (n >= ten_pow_13) return false;
  out.n = n;
  out.x = x;
  return true;
}

// The Text of a shown return s = round_to_digits(t, 2) whose magnitude lies below 10^11, from its
// whole number of hundredths (docs/design.md, "Texts of short decimals"): s is that number
// divided by 100 and stored, so |s| · 100 is within a hundredth of it, and the Text is the
// decimal's. False for zeros, infinities, NaNs and larger magnitudes.
constexpr double shown_fast_below = 1e11;

bool shown_text(double s, char* out, std::size_t& length) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(s);
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  // From 2^-7 (the least shown return that is not a zero, 0.01, lies above it) to 10^11.
  if (magnitude < std::bit_cast<std::uint64_t>(0.0078125) ||
      magnitude >= std::bit_cast<std::uint64_t>(shown_fast_below)) {
    return false;
  }
  const std::uint64_t m = (magnitude & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const auto shift = static_cast<unsigned>(1075 - static_cast<std::int32_t>(magnitude >> 52));
  // 16 <= shift <= 59 and 100m < 2^60: the hundredths, rounded to the nearest whole number.
  const std::uint64_t hundredths = (100 * m + (std::uint64_t{1} << (shift - 1))) >> shift;
  length = numtext::format_hundredths((bits >> 63) != 0, hundredths, out);
  return true;
}

}  // namespace

RateFraction rate_fraction(std::string_view rate) noexcept {
  RateFraction out;
  PlainDecimal plain{};
  if (plain_decimal(rate, plain)) {
    // The quotient of the rate by 100 lies within 2^-51 of the decimal ±n × 10^(x - 2), so its
    // Text is the decimal's, which reads back as that decimal (docs/design.md).
    const bool negative = plain.negative && plain.n != 0;  // both zeros give "0"
    out.length = numtext::format_decimal(negative, plain.n, plain.x - 2, out.text);
    out.number = numtext::decimal_to_number(negative, plain.n, plain.x - 2);
    return out;
  }
  out.length = numtext::format_number(detail::rate_fraction(numtext::to_number(rate)), out.text);
  out.number = numtext::to_number(out.view());
  return out;
}

std::size_t write_shown_return(std::string_view amount, std::string_view days,
                               const RateFraction& rate, char* out) noexcept {
  const double per_day = detail::per_day(rate.number, numtext::to_number(amount));
  const double whole = detail::whole_return(per_day, numtext::to_number(days));
  // The shown return is ±(units ÷ 100, stored), whose Text is the decimal's (docs/design.md,
  // "Texts of short decimals"); a zero of either sign gives "0" either way.
  if (std::uint64_t units = 0; rounded_hundredths(whole, units)) {
    return numtext::format_hundredths(std::bit_cast<std::uint64_t>(whole) >> 63 != 0, units, out);
  }
  return numtext::format_number(round_to_digits(whole, detail::shown_decimals), out);
}

WindowReturn window_return(std::string_view amount, std::string_view days,
                           const RateFraction& rate) noexcept {
  WindowReturn out;
  std::memcpy(out.rate_fraction, rate.text, sizeof out.rate_fraction);
  out.rate_fraction_length = rate.length;
  const double per_day = detail::per_day(rate.number, numtext::to_number(amount));
  out.result_number = detail::shown_return(per_day, numtext::to_number(days));
  if (!shown_text(out.result_number, out.result, out.result_length)) {
    out.result_length = numtext::format_number(out.result_number, out.result);
  }
  return out;
}

WindowReturn window_return(std::string_view amount, std::string_view days,
                           std::string_view rate) noexcept {
  return window_return(amount, days, rate_fraction(rate));
}

}  // namespace calc
