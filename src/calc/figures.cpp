#include "calc/figures.h"

#include <charconv>
#include <cmath>

#include "arith/big_uint.h"
#include "calc/detail/decimal_digits.h"
#include "numtext/exact_decimal.h"
#include "numtext/scan.h"
#include "numtext/to_number.h"

namespace calc {
namespace {

using numtext::ExactDecimal;
using numtext::ExactStatus;

// White space as the scan skips it (numtext/scan.h).
using numtext::is_space;

// A number's text from its first byte to its last ("15.34", "8e+018"), as the window writes its
// return and rate fraction; "1.#INF" and the like are not.
bool whole_number(std::string_view text, ExactDecimal& out) noexcept {
  out = numtext::scan_exact_decimal(text);
  return out.status == ExactStatus::ok && out.has_digits && out.end == text.size();
}

bool same_decimal(const ExactDecimal& a, const ExactDecimal& b) noexcept {
  if (a.count == 0 || b.count == 0) return a.count == b.count;
  return a.negative == b.negative && a.exponent == b.exponent && a.significand() == b.significand();
}

// The sums are kept in units of 10^-4 with the digits beyond the third decimal standing in as
// one unit: a + b, for a whole number of cents b, then lies strictly between the same two
// thousandths as the exact sum, and every half cent and zero is a thousandth, so the rounding to
// cents and the sign are those of the exact sum. A finite return means an amount below 10^309,
// so a sum has at most 314 digits: the room of the exact return's integers
// (calc/exact_return.cpp).
using Big = arith::BigUint<40>;
constexpr std::int64_t sum_digits_max = 380;
constexpr std::int64_t kept_decimals = 3;

struct Signed {
  Big magnitude;
  bool negative = false;
};

// d in units of 10^-4: its thousandths (truncated toward zero) times ten, plus one unit when
// digits beyond them are dropped; false when it would not fit. A d whose exponent is out of
// range (a vanishing one, here) is that one unit.
bool in_units(const ExactDecimal& d, Signed& out) noexcept {
  out = Signed{};
  out.negative = d.negative;
  if (d.status == ExactStatus::exponent_out_of_range) {
    out.magnitude = Big(1);
    return true;
  }
  if (d.count == 0) return true;
  const std::string_view digits = d.significand();
  if (d.exponent >= -kept_decimals) {
    const std::int64_t shift = d.exponent + kept_decimals + 1;
    if (static_cast<std::int64_t>(d.count) + shift > sum_digits_max) return false;
    out.magnitude = detail::big_of_digits<Big>(digits);
    out.magnitude.mul(Big::pow10(static_cast<std::size_t>(shift)));
    return true;
  }
  // The last significant digit is not zero, so what is dropped here is never zero.
  const std::int64_t kept = static_cast<std::int64_t>(d.count) + d.exponent + kept_decimals;
  if (kept > 0)
    out.magnitude = detail::big_of_digits<Big>(digits.substr(0, static_cast<std::size_t>(kept)));
  out.magnitude.mul_add_small(10, 1);
  return true;
}

void add(Signed& a, const Signed& b) noexcept {
  if (a.negative == b.negative) {
    a.magnitude.add(b.magnitude);
  } else if (compare(a.magnitude, b.magnitude) >= 0) {
    a.magnitude.sub(b.magnitude);
  } else {
    Big rest = b.magnitude;
    rest.sub(a.magnitude);
    a.magnitude = rest;
    a.negative = b.negative;
  }
}

Cents with_status(Cents::Status status) noexcept {
  Cents c;
  c.status = status;
  return c;
}

// a + b (b negated when `subtract`), rounded to cents with halves away from zero and written
// with two decimals. b is a whole number of cents, as every return is.
// a is given in units (`fits` false when it would not fit), as the amount is for its sums.
Cents cents_sum(Signed sum, bool fits, const ExactDecimal& b, bool subtract) noexcept {
  Signed other;
  if (!fits || !in_units(b, other)) return with_status(Cents::Status::too_large);
  other.negative = other.negative != subtract;
  add(sum, other);
  Big cents = sum.magnitude;
  if (cents.div_small(100) >= 50) cents.add(Big(1));
  if (cents.lost()) return with_status(Cents::Status::too_large);

  char digits[Big::max_decimal_digits];
  const std::size_t n = cents.to_decimal(digits);
  Cents c;
  std::size_t length = 0;
  if (sum.negative && !cents.is_zero()) c.text[length++] = '-';
  if (n <= 2) {
    c.text[length++] = '0';
  } else {
    for (std::size_t i = 0; i < n - 2; ++i) c.text[length++] = digits[i];
  }
  c.text[length++] = '.';
  c.text[length++] = n >= 2 ? digits[n - 2] : '0';
  c.text[length++] = digits[n - 1];
  c.text[length] = '\0';
  c.length = length;
  return c;
}

Cents cents_sum(const ExactDecimal& a, const ExactDecimal& b, bool subtract) noexcept {
  Signed sum;
  const bool fits = in_units(a, sum);
  return cents_sum(sum, fits, b, subtract);
}

// ±N × 10^(X + shift), N of at most 13 digits (a rate fraction's), plainly when that takes at
// most 24 digits, else as d.ddde±n.
Decimal written(const ExactDecimal& d, std::int64_t shift) noexcept {
  Decimal out;
  char* p = out.text;
  if (d.count == 0) {
    *p++ = '0';
    out.length = 1;
    return out;
  }
  if (d.negative) *p++ = '-';
  const std::string_view digits = d.significand();
  const auto count = static_cast<std::int64_t>(digits.size());
  const std::int64_t point = count + d.exponent + shift;  // digits before the point
  const std::int64_t plain_digits =
      point <= 0 ? 1 - point + count : (point > count ? point : count);
  if (plain_digits <= 24) {
    if (point <= 0) {
      *p++ = '0';
      *p++ = '.';
      for (std::int64_t i = 0; i < -point; ++i) *p++ = '0';
      for (const char c : digits) *p++ = c;
    } else {
      for (std::int64_t i = 0; i < point; ++i)
        *p++ = i < count ? digits[static_cast<std::size_t>(i)] : '0';
      if (point < count) {
        *p++ = '.';
        for (std::int64_t i = point; i < count; ++i) *p++ = digits[static_cast<std::size_t>(i)];
      }
    }
  } else {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      for (std::int64_t i = 1; i < count; ++i) *p++ = digits[static_cast<std::size_t>(i)];
    }
    *p++ = 'e';
    *p++ = point - 1 < 0 ? '-' : '+';
    p = std::to_chars(p, out.text + Decimal::max_length, point - 1 < 0 ? 1 - point : point - 1).ptr;
  }
  *p = '\0';
  out.length = static_cast<std::size_t>(p - out.text);
  return out;
}

// The amount (and its units) plus the window's return `w`, as the total beside it.
Cents total_of(const ExactDecimal& amount, const Signed& units, bool fits,
               const WindowReturn& w) noexcept {
  ExactDecimal shown;
  if (!whole_number(w.result_view(), shown)) return with_status(Cents::Status::no_return);
  if (amount.status == ExactStatus::too_many_digits) return with_status(Cents::Status::no_exact);
  return cents_sum(units, fits, shown, false);
}

}  // namespace

Money money_of(std::string_view decimal) noexcept {
  Money m;
  std::size_t at = 0;
  bool negative = false;
  if (at < decimal.size() && decimal[at] == '-') negative = true, ++at;
  const std::size_t whole_begin = at;
  while (at < decimal.size() && decimal[at] >= '0' && decimal[at] <= '9') ++at;
  const std::size_t whole_end = at;
  std::size_t fraction_begin = at, fraction_end = at;
  if (at < decimal.size() && decimal[at] == '.') {
    fraction_begin = ++at;
    while (at < decimal.size() && decimal[at] >= '0' && decimal[at] <= '9') ++at;
    fraction_end = at;
  }
  const std::size_t whole = whole_end - whole_begin;
  if (at != decimal.size() || whole == 0 || fraction_end - fraction_begin > 2 ||
      whole > Cents::max_length)
    return m;
  std::size_t first = whole_begin;  // leading zeros are left out, one kept before the point
  while (first + 1 < whole_end && decimal[first] == '0') ++first;
  bool zero = true;
  for (std::size_t k = first; k < fraction_end; ++k)
    if (decimal[k] >= '1' && decimal[k] <= '9') zero = false;
  char* p = m.text;
  if (negative && !zero) *p++ = '-';
  for (std::size_t k = first; k < whole_end; ++k) {
    *p++ = decimal[k];
    const std::size_t left = whole_end - k - 1;
    if (left != 0 && left % 3 == 0) *p++ = ',';
  }
  *p++ = '.';
  for (std::size_t k = 0; k < 2; ++k)
    *p++ = fraction_begin + k < fraction_end ? decimal[fraction_begin + k] : '0';
  *p = '\0';
  m.length = static_cast<std::size_t>(p - m.text);
  return m;
}

bool carries_cents(std::string_view window_text) noexcept {
  ExactDecimal d;
  if (!whole_number(window_text, d)) return false;
  if (d.count == 0) return true;
  return static_cast<std::int64_t>(d.count) + d.exponent <= 11;
}

void Input::feed(std::string_view bytes) noexcept {
  if (ended_) return;
  number_.feed(bytes);
  exact_.feed(bytes);
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p != end;) {
    const numtext::FoldedChar c = numtext::fold_fullwidth(p, end);
    if (c.width == 0) {  // a zero byte: the text ends here
      ended_ = true;
      break;
    }
    p += c.width;
    if (!is_space(c.byte)) visible_end_ = fed_ + static_cast<std::uint64_t>(p - begin);
  }
  fed_ += static_cast<std::uint64_t>(bytes.size());
}

Reading Input::reading() const noexcept {
  Reading r;
  const ExactDecimal exact = exact_.result();
  const double value = numtext::to_number(number_.short_text().view());
  r.read_as_length = numtext::format_number(value, r.read_as);
  r.negative = value < 0;
  using Outcome = Reading::Outcome;
  if (!exact.has_digits) {
    r.kind = visible_end_ == 0 ? Outcome::blank : Outcome::no_number;
  } else if (exact.status == ExactStatus::too_many_digits) {
    r.kind = Outcome::long_number;
  } else if (visible_end_ > exact.end) {
    r.kind = Outcome::ignored_text;
    r.number_end = exact.end;
  } else if (std::isinf(value)) {
    r.kind = Outcome::infinite;
  } else if (value == 0 && exact.count != 0) {
    r.kind = Outcome::vanishing;
  } else {
    r.kind = Outcome::number;
  }
  return r;
}

Input input_of(std::string_view text) noexcept {
  Input in;
  in.feed(text);
  return in;
}

Figures figures(const Input& amount, const Input& days, const Input& rate) noexcept {
  Figures f;
  f.amount = amount.reading();
  f.days = days.reading();
  f.rate = rate.reading();

  const numtext::ShortNumberText a = amount.window_text();
  const numtext::ShortNumberText d = days.window_text();
  const numtext::ShortNumberText r = rate.window_text();
  f.window = window_return(a.view(), d.view(), r.view());
  for (int i = 0; i < term_count; ++i) f.terms[i] = window_return(a.view(), term_days[i], r.view());
  if (std::isnan(f.window.result_number)) {
    f.shown = Figures::Shown::not_a_number;
  } else if (std::isinf(f.window.result_number)) {
    f.shown = Figures::Shown::infinite;
  }

  const ExactDecimal exact_amount = amount.exact();
  const ExactDecimal exact_rate = rate.exact();
  f.exact = exact_return(exact_amount, days.exact(), exact_rate);
  f.same = same_value(f.window.result_view(), f.exact);

  // The amount in units once, for its seven sums.
  Signed amount_units;
  const bool amount_fits = in_units(exact_amount, amount_units);
  for (int i = 0; i < term_count; ++i)
    f.term_totals[i] = total_of(exact_amount, amount_units, amount_fits, f.terms[i]);

  ExactDecimal shown;
  const bool shown_number = whole_number(f.window.result_view(), shown);
  ExactDecimal exact_value;
  const bool exact_number =
      f.exact.status == ExactReturn::Status::ok && whole_number(f.exact.view(), exact_value);
  if (!shown_number) {
    f.total = with_status(Cents::Status::no_return);
    f.difference = with_status(Cents::Status::no_return);
  } else {
    // A finite return means a finite amount: an exponent out of range is a vanishing one.
    f.total = total_of(exact_amount, amount_units, amount_fits, f.window);
    f.difference =
        exact_number ? cents_sum(exact_value, shown, true) : with_status(Cents::Status::no_exact);
  }
  // An exact return means every text's digits are known.
  f.exact_total = exact_number ? cents_sum(amount_units, amount_fits, exact_value, false)
                               : with_status(Cents::Status::no_exact);

  // The fraction as the window reads it back: "1.#INF" is 1.
  const ExactDecimal fraction = numtext::scan_exact_decimal(f.window.rate_fraction_view());
  if (fraction.status == ExactStatus::ok) {
    f.rate_used = written(fraction, 2);
    ExactDecimal used = fraction;
    if (used.count != 0) used.exponent += 2;
    f.rate_changed = !(exact_rate.status == ExactStatus::ok && same_decimal(used, exact_rate));
  }
  return f;
}

Figures figures(std::string_view amount, std::string_view days, std::string_view rate) noexcept {
  return figures(input_of(amount), input_of(days), input_of(rate));
}

}  // namespace calc
