#include "numtext/exact_decimal.h"

#include "numtext/detail/digits.h"
#include "numtext/scan.h"

namespace numtext {

using detail::is_digit;
using detail::is_space;

ExactDecimal scan_exact_decimal(std::string_view text) noexcept {
  const char* const start = text.data();
  const char* const end = start + text.size();
  const char* p = start;
  ExactDecimal r;
  FoldedChar c = fold_fullwidth(p, end);
  auto advance = [&] {
    p += c.width;
    c = fold_fullwidth(p, end);
  };

  while (is_space(c.byte)) advance();
  bool negative = false;
  if (c.byte == '+' || c.byte == '-') {
    negative = c.byte == '-';
    advance();
  }

  // The mantissa. A point read without a digit on either side leaves has_digits false, which
  // makes it no number at all, as the grammar wants.
  bool any_digit = false;
  bool point = false;
  std::uint64_t after_point = 0;     // mantissa digits after the point, leading zeros included
  std::uint64_t pending_zeros = 0;   // zeros after the last non-zero digit, not yet stored
  for (;; advance()) {
    if (is_digit(c.byte)) {
      any_digit = true;
      if (point) ++after_point;
      if (c.byte == '0') {
        if (r.count != 0) ++pending_zeros;
        continue;
      }
      if (pending_zeros + r.count >= exact_digits_max) {
        r.has_digits = true;
        r.negative = negative;
        r.status = ExactStatus::too_many_digits;
        return r;
      }
      for (; pending_zeros != 0; --pending_zeros) r.digits[r.count++] = '0';
      r.digits[r.count++] = static_cast<char>(c.byte);
    } else if (c.byte == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return ExactDecimal{};
  r.has_digits = true;
  r.negative = negative;

  // The exponent: a letter, an optional sign and at least one digit; otherwise the number ends
  // before the letter.
  std::int64_t exponent = 0;
  bool out_of_range = false;
  if (c.byte == 'E' || c.byte == 'e' || c.byte == 'D' || c.byte == 'd') {
    const char* const letter = p;
    advance();
    bool negative_exponent = false;
    if (c.byte == '+' || c.byte == '-') {
      negative_exponent = c.byte == '-';
      advance();
    }
    if (is_digit(c.byte)) {
      for (; is_digit(c.byte); advance()) {
        if (!out_of_range) {
          exponent = exponent * 10 + (c.byte - '0');
          out_of_range = exponent > exact_exponent_max;
        }
      }
      if (negative_exponent) exponent = -exponent;
    } else {
      p = letter;
    }
  }
  r.end = static_cast<std::size_t>(p - start);
  if (r.count == 0) return r;  // all zeros: zero, whatever the exponent
  if (out_of_range) {
    r.status = ExactStatus::exponent_out_of_range;
    return r;
  }
  // Both counts are below the text's length.
  r.exponent = static_cast<std::int64_t>(pending_zeros) - static_cast<std::int64_t>(after_point) +
               exponent;
  return r;
}

}  // namespace numtext
