#include "calc/detail/x87_extended.h"

#include <bit>
#include <utility>

#include "arith/uint128.h"

namespace calc {
namespace {

using arith::Uint128;

// w >> s, for any s >= 0; `lost` tells whether a set bit fell off the bottom.
constexpr Uint128 shift_right(Uint128 w, std::int32_t s, bool& lost) noexcept {
  if (s <= 0) {
    lost = false;
    return w;
  }
  if (s >= 128) {
    lost = !arith::is_zero(w);
    return {};
  }
  const auto k = static_cast<unsigned>(s);
  lost = !arith::is_zero(w & ((Uint128(1) << k) - Uint128(1)));
  return w >> k;
}

// A finite, non-zero value before rounding: (m + a fraction of one unit if sticky) × 2^scale.
struct Unrounded {
  bool negative;
  Uint128 m;
  bool sticky;
  std::int32_t scale;
};

// A binary format: `precision` significand bits, exponents of the leading bit of normal values
// from min_exp to max_exp. Below min_exp the quantum stays 2^(min_exp - precision + 1).
struct Format {
  std::int32_t precision;
  std::int32_t min_exp;
  std::int32_t max_exp;
};
constexpr Format extended_format{64, -16382, 16383};
constexpr Format double_format{53, -1022, 1023};

// The value sig × 2^exp (sig < 2^precision; sig == 0 for zero), or an infinity.
struct Rounded {
  bool negative;
  bool infinite;
  std::uint64_t sig;
  std::int32_t exp;
};

// Rounds to nearest, ties to even, in the format: once, also in its subnormal range.
constexpr Rounded round_to(const Unrounded& u, Format f) noexcept {
  const std::int32_t top = 127 - arith::countl_zero(u.m);
  const std::int32_t leading = top + u.scale;
  std::int32_t quantum = leading - f.precision + 1;
  if (quantum < f.min_exp - f.precision + 1) quantum = f.min_exp - f.precision + 1;
  const std::int32_t drop = quantum - u.scale;
  std::uint64_t sig = 0;
  if (drop <= 0) {
    sig = u.m.low() << static_cast<unsigned>(-drop);  // exact: fewer than `precision` bits
  } else {
    bool below_guard = false;
    const Uint128 guard_and_kept = shift_right(u.m, drop - 1, below_guard);
    const bool guard = (guard_and_kept.low() & 1) != 0;
    sig = (guard_and_kept >> 1).low();
    if (guard && (below_guard || u.sticky || (sig & 1) != 0)) {
      const std::uint64_t all_ones = ~std::uint64_t{0} >> (64 - f.precision);
      if (sig == all_ones) {  // carries into a new leading bit
        sig = std::uint64_t{1} << (f.precision - 1);
        ++quantum;
      } else {
        ++sig;
      }
    }
  }
  if (sig != 0 && quantum + (63 - std::countl_zero(sig)) > f.max_exp) {
    return {u.negative, true, 0, 0};
  }
  return {u.negative, false, sig, quantum};
}

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
constexpr std::uint16_t max_biased = 0x7FFF;
constexpr std::int32_t bias = 16383;
constexpr X87Extended default_nan{integer_bit | quiet_bit, 0xFFFF};

constexpr bool negative(X87Extended x) noexcept { return (x.sign_exponent & 0x8000u) != 0; }
constexpr std::uint16_t biased(X87Extended x) noexcept {
  return static_cast<std::uint16_t>(x.sign_exponent & max_biased);
}
constexpr bool is_special(X87Extended x) noexcept { return biased(x) == max_biased; }
constexpr bool is_nan(X87Extended x) noexcept { return is_special(x) && (x.significand << 1) != 0; }
constexpr bool is_inf(X87Extended x) noexcept { return is_special(x) && (x.significand << 1) == 0; }
constexpr bool is_zero(X87Extended x) noexcept { return !is_special(x) && x.significand == 0; }

constexpr X87Extended signed_zero(bool neg) noexcept {
  return {0, neg ? std::uint16_t{0x8000} : std::uint16_t{0}};
}
constexpr X87Extended infinity(bool neg) noexcept {
  return {integer_bit, static_cast<std::uint16_t>(neg ? 0xFFFF : max_biased)};
}
constexpr X87Extended quieted(X87Extended x) noexcept {
  return {x.significand | quiet_bit, x.sign_exponent};
}

// The NaN an operation with a NaN operand gives: a quiet NaN over a signalling one, then the
// larger significand, then the positive sign.
constexpr X87Extended propagate(X87Extended a, X87Extended b) noexcept {
  if (!is_nan(a)) return quieted(b);
  if (!is_nan(b)) return quieted(a);
  const bool a_quiet = (a.significand & quiet_bit) != 0;
  const bool b_quiet = (b.significand & quiet_bit) != 0;
  if (a_quiet != b_quiet) return quieted(a_quiet ? a : b);
  if (a.significand != b.significand) return quieted(a.significand > b.significand ? a : b);
  return quieted(negative(a) ? b : a);
}

// A finite non-zero value as significand × 2^scale, the significand's top bit at bit 63.
struct Normalized {
  std::uint64_t sig;
  std::int32_t scale;
};
constexpr Normalized normalize(X87Extended x) noexcept {
  const std::int32_t e = biased(x) == 0 ? 1 : biased(x);
  const auto shift = std::countl_zero(x.significand);
  return {x.significand << static_cast<unsigned>(shift), e - bias - 63 - shift};
}

// floor(u·2^64 / d) and the remainder, for u < d and d >= 2^63: long division in two 32-bit
// digits (Knuth's algorithm D). Each digit's estimate, the two upper digits of what is left over
// divided by d's upper half, is at most two too large when d is normalised (its top bit set),
// and the loop brings it down by comparing with d's lower half. The estimate's division is of
// 64 by 32 bits, one instruction or a short library call on every host.
struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};
constexpr QuotientRemainder long_division(std::uint64_t u, std::uint64_t d) noexcept {
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  const std::uint64_t d1 = d >> 32;
  const std::uint64_t d0 = d & (base - 1);
  // One digit of (top·2^32) / d for top < d (the numerator's next digit is 0), and what is left.
  auto digit = [&](std::uint64_t top, std::uint64_t& rest) noexcept {
    std::uint64_t q = top / d1;
    std::uint64_t r = top - q * d1;
    while (q >= base || q * d0 > (r << 32)) {
      --q;
      r += d1;
      if (r >= base) break;
    }
    rest = (top << 32) - q * d;  // top·2^32 - q·d lies in [0, d): exact modulo 2^64
    return q;
  };
  std::uint64_t middle = 0;
  std::uint64_t last = 0;
  const std::uint64_t high = digit(u, middle);
  const std::uint64_t low = digit(middle, last);
  return {high << 32 | low, last};
}

// The quick paths for normal operands below are built for 64-bit targets only. The 32-bit ones
// (the Windows program, the page) do one calculation per click, where some 3 KiB more of code
// buys nothing: the general path gives the same bits.
constexpr bool quick_paths = sizeof(void*) >= 8;

// A divisor known in advance, with its reciprocal v = floor((2^128 - 1) / d) - 2^64: the same
// quotient and remainder as long_division by one 64 × 64-bit product and at most two
// corrections (Möller and Granlund, "Improved division by invariant integers", 2011, the
// division of two words by one, here with the lower word 0). The window divides by 100 (the
// percent, and the scale 10^2 of its rounding) and by 365.
struct Reciprocal {
  std::uint64_t divisor;  // top bit set
  std::uint64_t reciprocal;
};
constexpr Reciprocal reciprocal_of(std::uint64_t d) noexcept {
  // (2^128 - 1) / d - 2^64 = ((2^64 - 1 - d)·2^64 + 2^64 - 1) / d, and 2^64 - 1 - d < d.
  const QuotientRemainder q = long_division(~d, d);
  std::uint64_t v = q.quotient;
  Uint128 rest = Uint128(q.remainder) + Uint128(~std::uint64_t{0});  // below 3d: v + 0, 1 or 2
  while (!(rest < Uint128(d))) {
    rest = rest - Uint128(d);
    ++v;
  }
  return {d, v};
}
constexpr QuotientRemainder divide_by_reciprocal(std::uint64_t u, Reciprocal r) noexcept {
  const Uint128 p = arith::mul_64x64(r.reciprocal, u) + Uint128(u, 0);
  std::uint64_t q = p.high() + 1;
  std::uint64_t rest = std::uint64_t{0} - q * r.divisor;  // (0 - q·d) mod 2^64
  // The first correction comes about as often as not: taken by a mask, not a branch.
  const std::uint64_t too_large = std::uint64_t{0} - static_cast<std::uint64_t>(rest > p.low());
  q += too_large;
  rest += r.divisor & too_large;
  if (rest >= r.divisor) {
    ++q;
    rest -= r.divisor;
  }
  return {q, rest};
}
inline constexpr Reciprocal known_divisors[] = {
    reciprocal_of(0xC800000000000000),  // 100
    reciprocal_of(0xB680000000000000),  // 365
};

// The long division out of the quick paths' way, so that they keep their registers.
[[gnu::noinline]] QuotientRemainder long_division_call(std::uint64_t u, std::uint64_t d) noexcept {
  return long_division(u, d);
}

// floor(u·2^64 / d) and the remainder, for u < d and d >= 2^63.
inline QuotientRemainder divide_shifted(std::uint64_t u, std::uint64_t d) noexcept {
  if (quick_paths) {
    if (d == known_divisors[0].divisor) return divide_by_reciprocal(u, known_divisors[0]);
    if (d == known_divisors[1].divisor) return divide_by_reciprocal(u, known_divisors[1]);
  }
  return long_division_call(u, d);
}

constexpr X87Extended pack(const Rounded& r) noexcept {
  if (r.infinite) return infinity(r.negative);
  if (r.sig == 0) return signed_zero(r.negative);
  const std::uint16_t sign = r.negative ? std::uint16_t{0x8000} : std::uint16_t{0};
  if ((r.sig & integer_bit) == 0) return {r.sig, sign};  // denormal: the quantum is 2^-16445
  return {r.sig, static_cast<std::uint16_t>(sign | (r.exp + 63 + bias))};
}

// The store of a normal extended value sig × 2^(leading - 63) (sig's top bit set, leading the
// unbiased exponent) whose double is normal too: 53 of the 64 bits kept, nearest with ties to
// even. Nothing when the value lies below the double's normal range (the store rounds it at the
// subnormal quantum instead) or its double overflows: the caller takes the general path.
struct Stored {
  bool ok;
  double value;
};
constexpr Stored store_normal(bool neg, std::uint64_t sig, std::int32_t leading) noexcept {
  constexpr std::int32_t double_bias = 1023;
  if (leading < 1 - double_bias || leading > double_bias) return {false, 0.0};
  std::uint64_t kept = sig >> 11;
  const std::uint64_t dropped = sig & 0x7FF;
  // Up when the dropped bits pass a half, or are a half and the kept ones odd; as arithmetic,
  // since either way is as likely as the other.
  kept += static_cast<std::uint64_t>(dropped + (kept & 1) > 0x400);
  // kept lies in [2^52, 2^53] with its leading bit in bit 52: added to the exponent field one
  // below its own, that bit raises the field by one, and a rounding that carried to 2^53 by two
  // with the fraction 0, which is the carry into a new leading bit.
  const std::uint64_t bits = (static_cast<std::uint64_t>(leading + double_bias - 1) << 52) + kept;
  if (bits >= std::uint64_t{0x7FF} << 52) return {false, 0.0};  // carried past the largest
  return {true, std::bit_cast<double>(bits | (neg ? integer_bit : 0))};
}

// A 64-bit significand with bits below it (`guard`, the first bit below, and `sticky`, whether
// any further one is set) rounded to 64 bits, nearest with ties to even; `leading` goes up by one
// when the rounding carries into a new leading bit.
constexpr std::uint64_t round_extended(std::uint64_t sig, bool guard, bool sticky,
                                       std::int32_t& leading) noexcept {
  // As arithmetic: rounding up is about as likely as not.
  sig += static_cast<std::uint64_t>(guard) & (static_cast<std::uint64_t>(sticky) | (sig & 1));
  if (sig == 0) {  // carried out of the top (sig was all ones)
    sig = integer_bit;
    ++leading;
  }
  return sig;
}

// The product and the quotient of two normal values given as their significands (top bit set)
// and unbiased exponents, rounded once to 64 bits: the significand and the exponent of its leading
// bit, which may lie outside the extended range (the caller checks).
struct Wide {
  std::uint64_t sig;
  std::int32_t leading;
};
constexpr Wide product(std::uint64_t a, std::int32_t ea, std::uint64_t b,
                       std::int32_t eb) noexcept {
  // Both in [2^63, 2^64): the product in [2^126, 2^128).
  Uint128 p = arith::mul_64x64(a, b);
  // Normalised by a shift of 0 or 1 rather than a branch: either is about as likely.
  const auto below = static_cast<unsigned>(1 - (p.high() >> 63));
  p = p << below;
  std::int32_t leading = ea + eb + 1 - static_cast<std::int32_t>(below);
  const std::uint64_t sig =
      round_extended(p.high(), (p.low() & integer_bit) != 0, (p.low() << 1) != 0, leading);
  return {sig, leading};
}
inline Wide quotient(std::uint64_t a, std::int32_t ea, std::uint64_t b, std::int32_t eb) noexcept {
  // 65 quotient bits, 2^64 + q: floor(a·2^64 / b) when a >= b, else floor(a·2^65 / b), with
  // u = a - b or 2a - b (below 2^64 once b is taken off, and below b). The top 64 are kept, the
  // lowest is the guard, the remainder gives the sticky bit.
  const bool below = a < b;
  const QuotientRemainder q = divide_shifted((below ? a << 1 : a) - b, b);
  std::int32_t leading = ea - eb - static_cast<std::int32_t>(below);
  const std::uint64_t sig = round_extended(integer_bit | (q.quotient >> 1), (q.quotient & 1) != 0,
                                           q.remainder != 0, leading);
  return {sig, leading};
}

// Normal: an exponent of 1..7FFE with the integer bit set.
constexpr bool is_normal(X87Extended x) noexcept {
  return biased(x) != 0 && !is_special(x) && (x.significand & integer_bit) != 0;
}
constexpr std::int32_t exponent_of(X87Extended x) noexcept { return biased(x) - bias; }

// A rounded result whose leading bit lies in the normal extended range, with its sign; nothing
// (ok false) when it would be a denormal or an infinity.
struct Packed {
  bool ok;
  X87Extended value;
};
constexpr Packed pack_normal(bool neg, Wide w) noexcept {
  if (w.leading < 1 - bias || w.leading > bias) return {false, {}};
  const std::uint16_t sign = neg ? std::uint16_t{0x8000} : std::uint16_t{0};
  return {true, {w.sig, static_cast<std::uint16_t>(sign | (w.leading + bias))}};
}

// product or quotient: the two operations' quick paths differ only in it.
using Exact = Wide (*)(std::uint64_t, std::int32_t, std::uint64_t, std::int32_t) noexcept;

// The quick path of mul and div: two normal operands whose result is normal too.
template <Exact exact>
constexpr Packed quick(X87Extended a, X87Extended b) noexcept {
  if (!quick_paths || !is_normal(a) || !is_normal(b)) return {false, {}};
  return pack_normal(negative(a) != negative(b),
                     exact(a.significand, exponent_of(a), b.significand, exponent_of(b)));
}

}  // namespace

X87Extended from_double(double value) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint16_t sign = (bits >> 63) != 0 ? std::uint16_t{0x8000} : std::uint16_t{0};
  const auto e = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  if (e == 0x7FF) {
    if (m == 0) return {integer_bit, static_cast<std::uint16_t>(sign | max_biased)};
    return {integer_bit | quiet_bit | (m << 11), static_cast<std::uint16_t>(sign | max_biased)};
  }
  if (e == 0) {
    if (m == 0) return {0, sign};
    const auto shift = std::countl_zero(m);
    const std::int32_t leading = 63 - shift - 1074;
    return {m << static_cast<unsigned>(shift), static_cast<std::uint16_t>(sign | (leading + bias))};
  }
  return {(integer_bit | (m << 11)), static_cast<std::uint16_t>(sign | (e - 1023 + bias))};
}

double to_double(X87Extended value) noexcept {
  const std::uint16_t biased_exponent = biased(value);
  if (quick_paths && biased_exponent != 0 && biased_exponent != max_biased &&
      (value.significand & integer_bit) != 0) {
    const Stored s = store_normal(negative(value), value.significand, biased_exponent - bias);
    if (s.ok) return s.value;
  }
  const std::uint64_t sign = negative(value) ? integer_bit : 0;
  constexpr std::uint64_t exponent_all_ones = std::uint64_t{0x7FF} << 52;
  if (is_nan(value)) {
    const std::uint64_t payload = (value.significand >> 11) & ((std::uint64_t{1} << 52) - 1);
    return std::bit_cast<double>(sign | exponent_all_ones | (std::uint64_t{1} << 51) | payload);
  }
  if (is_inf(value)) return std::bit_cast<double>(sign | exponent_all_ones);
  if (value.significand == 0) return std::bit_cast<double>(sign);
  const Normalized n = normalize(value);
  const Rounded r = round_to({negative(value), Uint128(n.sig), false, n.scale}, double_format);
  if (r.infinite) return std::bit_cast<double>(sign | exponent_all_ones);
  if (r.sig == 0) return std::bit_cast<double>(sign);
  constexpr std::uint64_t hidden = std::uint64_t{1} << 52;
  if (r.sig < hidden) return std::bit_cast<double>(sign | r.sig);  // subnormal: quantum 2^-1074
  const auto e = static_cast<std::uint64_t>(r.exp + 52 + 1023);
  return std::bit_cast<double>(sign | (e << 52) | (r.sig - hidden));
}

X87Extended mul(X87Extended a, X87Extended b) noexcept {
  if (const Packed r = quick<product>(a, b); r.ok) return r.value;
  if (is_nan(a) || is_nan(b)) return propagate(a, b);
  const bool neg = negative(a) != negative(b);
  if (is_inf(a) || is_inf(b)) return is_zero(a) || is_zero(b) ? default_nan : infinity(neg);
  if (is_zero(a) || is_zero(b)) return signed_zero(neg);
  const Normalized x = normalize(a), y = normalize(b);
  return pack(
      round_to({neg, arith::mul_64x64(x.sig, y.sig), false, x.scale + y.scale}, extended_format));
}

X87Extended div(X87Extended a, X87Extended b) noexcept {
  if (const Packed r = quick<quotient>(a, b); r.ok) return r.value;
  if (is_nan(a) || is_nan(b)) return propagate(a, b);
  const bool neg = negative(a) != negative(b);
  if (is_inf(a)) return is_inf(b) ? default_nan : infinity(neg);
  if (is_inf(b)) return signed_zero(neg);
  if (is_zero(b)) return is_zero(a) ? default_nan : infinity(neg);
  if (is_zero(a)) return signed_zero(neg);
  const Normalized x = normalize(a), y = normalize(b);
  // q = floor(x.sig·2^64 / y.sig) when x.sig >= y.sig, else floor(x.sig·2^65 / y.sig): 65 bits
  // either way, enough for the 64 kept and the guard bit, the remainder giving the sticky bit.
  // q = 2^64 + floor(u·2^64 / y.sig) with u = x.sig - y.sig, or 2·x.sig - y.sig (below 2^64
  // once y.sig is taken off), which lies below y.sig.
  const bool below = x.sig < y.sig;
  const std::uint64_t u = (below ? x.sig << 1 : x.sig) - y.sig;
  const QuotientRemainder q = divide_shifted(u, y.sig);
  return pack(round_to({neg, Uint128(1, q.quotient), q.remainder != 0,
                        x.scale - y.scale - 64 - static_cast<std::int32_t>(below)},
                       extended_format));
}

X87Extended add(X87Extended a, X87Extended b) noexcept {
  if (is_nan(a) || is_nan(b)) return propagate(a, b);
  if (is_inf(a) || is_inf(b)) {
    if (is_inf(a) && is_inf(b) && negative(a) != negative(b)) return default_nan;
    return is_inf(a) ? a : b;
  }
  if (is_zero(a) && is_zero(b)) return signed_zero(negative(a) && negative(b));
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  Normalized big = normalize(a), small = normalize(b);
  bool big_negative = negative(a), small_negative = negative(b);
  if (small.scale > big.scale || (small.scale == big.scale && small.sig > big.sig)) {
    const Normalized t = big;
    big = small;
    small = t;
    const bool s = big_negative;
    big_negative = small_negative;
    small_negative = s;
  }
  // The larger operand fills the upper half of the window; the smaller is shifted in below it.
  const Uint128 wide_big(big.sig, 0);
  bool sticky = false;
  const Uint128 wide_small = shift_right(Uint128(small.sig, 0), big.scale - small.scale, sticky);
  const std::int32_t scale = big.scale - 64;
  if (big_negative == small_negative) {
    Uint128 sum = wide_big + wide_small;
    if (sum >= wide_big) return pack(round_to({big_negative, sum, sticky, scale}, extended_format));
    // The sum carried out of the top: one place right, the carry as the new top bit.
    const bool lost = (sum.low() & 1) != 0;
    sum = (sum >> 1) | Uint128(integer_bit, 0);
    return pack(round_to({big_negative, sum, sticky || lost, scale + 1}, extended_format));
  }
  if (!sticky && wide_small == wide_big) return signed_zero(false);
  // With bits lost below the window the true difference lies strictly between m - 1 and m.
  Uint128 difference = wide_big - wide_small;
  if (sticky) difference -= Uint128(1);
  return pack(round_to({big_negative, difference, sticky, scale}, extended_format));
}

// Two normal doubles have normal extended values, and their product, quotient and sum lie far
// inside the extended range: the stored forms round once to 64 bits and once to 53 without the
// general operations' classification, and leave to them what is not normal (or, for the sum,
// of opposite signs) or whose double would be subnormal or infinite. The same bits either way
// (the tests hold both to the unit).
namespace {

constexpr bool normal_double(std::uint64_t bits) noexcept {
  const std::uint64_t e = (bits >> 52) & 0x7FF;
  return e != 0 && e != 0x7FF;
}
constexpr std::uint64_t extended_significand(std::uint64_t bits) noexcept {
  return integer_bit | (bits << 11);
}
constexpr std::int32_t double_exponent(std::uint64_t bits) noexcept {
  return static_cast<std::int32_t>((bits >> 52) & 0x7FF) - 1023;
}

// The operation on two doubles, stored: `exact` rounds to 64 bits and store_normal to 53 where
// both operands and the result are normal doubles; `general` with to_double otherwise.
// The general way of a stored operation, out of the quick path's way.
template <X87Extended (*general)(X87Extended, X87Extended) noexcept>
[[gnu::noinline]] double stored_general(double a, double b) noexcept {
  return to_double(general(from_double(a), from_double(b)));
}

template <Exact exact, X87Extended (*general)(X87Extended, X87Extended) noexcept>
double stored(double a, double b) noexcept {
  const auto x = std::bit_cast<std::uint64_t>(a), y = std::bit_cast<std::uint64_t>(b);
  if (quick_paths && normal_double(x) && normal_double(y)) {
    const Wide w = exact(extended_significand(x), double_exponent(x), extended_significand(y),
                         double_exponent(y));
    const Stored s = store_normal(((x ^ y) >> 63) != 0, w.sig, w.leading);
    if (s.ok) return s.value;
  }
  return stored_general<general>(a, b);
}

// The sum of two normal doubles of the same sign, as add forms it: the larger exponent's
// significand fills the upper word of a 128-bit window, the other is shifted in below it (what
// falls off the bottom only sets the sticky bit), a carry out of the top moves the sum one place
// right; then rounded once to 64 bits. Significands with the top bit set, ea >= eb.
constexpr Wide sum_same_sign(std::uint64_t a, std::int32_t ea, std::uint64_t b,
                             std::int32_t eb) noexcept {
  bool sticky = false;
  const Uint128 big(a, 0);
  Uint128 sum = big + shift_right(Uint128(b, 0), ea - eb, sticky);
  std::int32_t leading = ea;
  if (sum < big) {
    sticky = sticky || (sum.low() & 1) != 0;
    sum = (sum >> 1) | Uint128(integer_bit, 0);
    ++leading;
  }
  const std::uint64_t sig = round_extended(sum.high(), (sum.low() & integer_bit) != 0,
                                           sticky || (sum.low() << 1) != 0, leading);
  return {sig, leading};
}

}  // namespace

double mul_stored(double a, double b) noexcept { return stored<product, mul>(a, b); }
double div_stored(double a, double b) noexcept { return stored<quotient, div>(a, b); }
double add_stored(double a, double b) noexcept {
  auto x = std::bit_cast<std::uint64_t>(a), y = std::bit_cast<std::uint64_t>(b);
  if (quick_paths && normal_double(x) && normal_double(y) && ((x ^ y) >> 63) == 0) {
    if ((y & ~integer_bit) > (x & ~integer_bit)) std::swap(x, y);  // x's exponent the larger
    const Wide w = sum_same_sign(extended_significand(x), double_exponent(x),
                                 extended_significand(y), double_exponent(y));
    const Stored s = store_normal((x >> 63) != 0, w.sig, w.leading);
    if (s.ok) return s.value;
  }
  return stored_general<add>(a, b);
}

}  // namespace calc
