#include "calc/exact_return.h"

#include <bit>

#include "arith/big_uint.h"
#include "calc/detail/decimal_digits.h"
#include "calc/detail/exact_cents.h"

namespace calc {
namespace {

using numtext::ExactDecimal;
using numtext::ExactStatus;
using Big = detail::ExactBig;

// Returns below 10^2 / 36500 round to 0; those of 10^(m-3) / 36500 >= 10^300 are too large.
constexpr std::int64_t zero_up_to = 2;
constexpr std::int64_t too_large_from = 308;

}  // namespace

namespace detail {

// Here 3 <= m <= 307 and N has at most 300 digits, so for k >= 0 the dividend is below
// 10^(m+2), and for k < 0 the divisor is 36500 × 10^-k with -k <= 300 - 5.
Big rounded_cents(const ExactDecimal& amount, const ExactDecimal& days, const ExactDecimal& rate,
                  std::int64_t k) noexcept {
  Big dividend = big_of_digits<Big>(amount.significand());
  dividend.mul(big_of_digits<Big>(days.significand()));
  dividend.mul(big_of_digits<Big>(rate.significand()));
  Big divisor(divisor_per_year);
  if (k >= 0) {
    dividend.mul(Big::pow10(static_cast<std::size_t>(k)));
  } else {
    divisor.mul(Big::pow10(static_cast<std::size_t>(-k)));
  }
  Big cents;
  Big rest;
  divide(dividend, divisor, cents, rest);
  rest.shift_left(1);
  if (compare(rest, divisor) >= 0) cents.add(Big(1));  // a half or more: away from zero
  return cents;
}

std::optional<Big> rounded_cents_quick(const ExactDecimal& amount, const ExactDecimal& days,
                                       const ExactDecimal& rate, std::int64_t k) noexcept {
#if defined(__SIZEOF_INT128__)  // quick_cents
  __extension__ typedef unsigned __int128 Wide;
  constexpr Wide max = ~Wide{0};
  Wide dividend = 1;
  int bits = 0;  // the product stays below 2^bits
  for (const ExactDecimal* text : {&amount, &days, &rate}) {
    if (text->count > 19) return std::nullopt;
    std::uint64_t n = 0;
    for (const char c : text->significand()) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    bits += static_cast<int>(std::bit_width(n));
    if (bits > 128) return std::nullopt;
    dividend *= n;
  }
  Wide divisor = divisor_per_year;
  for (std::int64_t i = 0; i < k; ++i) {  // k <= 38 once it passes this loop
    if (dividend > max / 10) return std::nullopt;
    dividend *= 10;
  }
  if (k < -33) return std::nullopt;
  for (std::int64_t i = k; i < 0; ++i) divisor *= 10;
  Wide cents = dividend / divisor;
  const Wide rest = dividend % divisor;
  if (rest >= divisor - rest) ++cents;  // twice the rest reaches the divisor: a half or more
  Big out(static_cast<std::uint64_t>(cents >> 64));
  out.shift_left(64);
  out.add(Big(static_cast<std::uint64_t>(cents)));
  return out;
#else
  (void)amount, (void)days, (void)rate, (void)k;
  return std::nullopt;
#endif
}

}  // namespace detail

namespace {

ExactReturn with_status(ExactReturn::Status status,
                        ExactField field = ExactField::amount) noexcept {
  ExactReturn r;
  r.status = status;
  r.field = field;
  return r;
}

ExactReturn zero() noexcept {
  ExactReturn r;
  r.text[0] = '0';
  r.length = 1;
  return r;
}

}  // namespace

ExactReturn exact_return(std::string_view amount, std::string_view days,
                         std::string_view rate) noexcept {
  return exact_return(numtext::scan_exact_decimal(amount), numtext::scan_exact_decimal(days),
                      numtext::scan_exact_decimal(rate));
}

namespace {

// The first text at fault, in the order amount, days, rate; ok when there is none.
ExactReturn first_fault(const ExactDecimal* const (&texts)[3]) noexcept {
  constexpr ExactField fields[3] = {ExactField::amount, ExactField::days, ExactField::rate};
  for (int i = 0; i < 3; ++i) {
    switch (texts[i]->status) {
      case ExactStatus::ok: break;
      case ExactStatus::too_many_digits:
        return with_status(ExactReturn::Status::too_many_digits, fields[i]);
      case ExactStatus::exponent_out_of_range:
        return with_status(ExactReturn::Status::exponent_out_of_range, fields[i]);
    }
  }
  return with_status(ExactReturn::Status::ok);
}

// The text of cents / 100 (at most 302 digits, not zero): the integer part, then the two
// decimals without trailing zeros.
ExactReturn written(const Big& cents, bool negative) noexcept {
  char digits[Big::max_decimal_digits];
  const std::size_t n = cents.to_decimal(digits);
  ExactReturn r;
  std::size_t length = 0;
  if (negative) r.text[length++] = '-';
  if (n <= 2) {
    r.text[length++] = '0';
  } else {
    for (std::size_t i = 0; i < n - 2; ++i) r.text[length++] = digits[i];
  }
  const char tenths = n >= 2 ? digits[n - 2] : '0';
  const char hundredths = digits[n - 1];
  if (tenths != '0' || hundredths != '0') {
    r.text[length++] = '.';
    r.text[length++] = tenths;
    if (hundredths != '0') r.text[length++] = hundredths;
  }
  r.text[length] = '\0';
  r.length = length;
  return r;
}

}  // namespace

ExactReturn exact_return(const ExactDecimal& amount, const ExactDecimal& days,
                         const ExactDecimal& rate) noexcept {
  const ExactDecimal* const texts[3] = {&amount, &days, &rate};
  if (const ExactReturn fault = first_fault(texts); fault.status != ExactReturn::Status::ok) {
    return fault;
  }
  if (amount.count == 0 || days.count == 0 || rate.count == 0) return zero();

  // Each value of n digits and exponent X lies in [10^(n-1+X), 10^(n+X)), so the product of the
  // three in [10^(m-3), 10^m). The exponents are below 10^15 plus a text's length in magnitude:
  // the sums cannot overflow.
  std::int64_t m = 0;
  std::int64_t x = 0;
  for (const ExactDecimal* t : texts) {
    m += static_cast<std::int64_t>(t->count) + t->exponent;
    x += t->exponent;
  }
  if (m <= zero_up_to) return zero();
  if (m >= too_large_from) return with_status(ExactReturn::Status::too_large);

  static constexpr Big cents_too_large = Big::pow10(exact_return_integer_digits_max + 2);
  // |return| × 100 rounded, halves up: N × 10^k / 36500 with k = X + 2.
  const std::optional<Big> quick = detail::rounded_cents_quick(amount, days, rate, x + 2);
  const Big cents = quick ? *quick : detail::rounded_cents(amount, days, rate, x + 2);
  if (compare(cents, cents_too_large) >= 0) {
    return with_status(ExactReturn::Status::too_large);
  }
  if (cents.is_zero()) return zero();
  return written(cents, (amount.negative != days.negative) != rate.negative);
}

bool same_value(std::string_view shown, const ExactReturn& exact) noexcept {
  if (exact.status != ExactReturn::Status::ok) return false;
  const ExactDecimal window = numtext::scan_exact_decimal(shown);
  if (window.status != ExactStatus::ok || !window.has_digits || window.end != shown.size()) {
    return false;
  }
  const ExactDecimal ours = numtext::scan_exact_decimal(exact.view());
  if (window.count == 0 || ours.count == 0) return window.count == ours.count;
  return window.negative == ours.negative && window.exponent == ours.exponent &&
         window.significand() == ours.significand();
}

}  // namespace calc
