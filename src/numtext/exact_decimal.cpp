#include "numtext/exact_decimal.h"

#include "numtext/detail/digits.h"
#include "numtext/scan.h"

namespace numtext {
namespace {

using detail::is_digit;
using detail::is_space;

// The folded text as it is read: the character at p.
struct Reader {
  const char* p;
  const char* end;
  FoldedChar c = fold_fullwidth(p, end);

  void advance() noexcept {
    p += c.width;
    c = fold_fullwidth(p, end);
  }
};

// The mantissa's digits into r (significant ones only); false when there is none. A point read
// without a digit on either side leaves no digit, which makes it no number at all, as the grammar
// wants. `after_point` counts the mantissa digits after the point, leading zeros included;
// `pending_zeros` the zeros after the last non-zero digit, not stored.
bool read_mantissa(Reader& in, ExactDecimal& r, std::uint64_t& after_point,
                   std::uint64_t& pending_zeros) noexcept {
  bool any_digit = false;
  bool point = false;
  for (;; in.advance()) {
    if (is_digit(in.c.byte)) {
      any_digit = true;
      if (point) ++after_point;
      if (in.c.byte == '0') {
        if (r.count != 0) ++pending_zeros;
        continue;
      }
      if (pending_zeros + r.count >= exact_digits_max) {
        r.status = ExactStatus::too_many_digits;
        return true;
      }
      for (; pending_zeros != 0; --pending_zeros) r.digits[r.count++] = '0';
      r.digits[r.count++] = static_cast<char>(in.c.byte);
    } else if (in.c.byte == '.' && !point) {
      point = true;
    } else {
      return any_digit;
    }
  }
}

// The exponent: a letter, an optional sign and at least one digit; otherwise the number ends
// before the letter (`in` goes back to it). `out_of_range` once the magnitude passes
// exact_exponent_max; the rest of the digits are still read.
std::int64_t read_exponent(Reader& in, bool& out_of_range) noexcept {
  const unsigned char letter = in.c.byte;
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return 0;
  const Reader at_letter = in;
  in.advance();
  bool negative = false;
  if (in.c.byte == '+' || in.c.byte == '-') {
    negative = in.c.byte == '-';
    in.advance();
  }
  if (!is_digit(in.c.byte)) {
    in = at_letter;
    return 0;
  }
  std::int64_t exponent = 0;
  for (; is_digit(in.c.byte); in.advance()) {
    if (!out_of_range) {
      exponent = exponent * 10 + (in.c.byte - '0');
      out_of_range = exponent > exact_exponent_max;
    }
  }
  return negative ? -exponent : exponent;
}

}  // namespace

ExactDecimal scan_exact_decimal(std::string_view text) noexcept {
  Reader in{text.data(), text.data() + text.size()};
  while (is_space(in.c.byte)) in.advance();
  bool negative = false;
  if (in.c.byte == '+' || in.c.byte == '-') {
    negative = in.c.byte == '-';
    in.advance();
  }

  ExactDecimal r;
  std::uint64_t after_point = 0;
  std::uint64_t pending_zeros = 0;
  if (!read_mantissa(in, r, after_point, pending_zeros)) return ExactDecimal{};
  r.has_digits = true;
  r.negative = negative;
  if (r.status == ExactStatus::too_many_digits) return r;

  bool out_of_range = false;
  const std::int64_t exponent = read_exponent(in, out_of_range);
  r.end = static_cast<std::size_t>(in.p - text.data());
  if (r.count == 0) return r;  // all zeros: zero, whatever the exponent
  if (out_of_range) {
    r.status = ExactStatus::exponent_out_of_range;
    return r;
  }
  // Both counts are below the text's length.
  r.exponent =
      static_cast<std::int64_t>(pending_zeros) - static_cast<std::int64_t>(after_point) + exponent;
  return r;
}

}  // namespace numtext
