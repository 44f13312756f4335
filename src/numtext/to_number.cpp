#include "numtext/to_number.h"

#include <bit>
#include <cstdint>

#include "numtext/detail/conversion.h"
#include "numtext/detail/fast_scale.h"
#include "numtext/detail/scanner.h"
#include "numtext/detail/significand80.h"
#include "numtext/detail/text_readers.h"
#include "numtext/scan.h"

namespace numtext {
namespace {

// N below 2^53 with X == 0 is an integer that both the Significand80 and the double hold exactly.
constexpr std::uint64_t exact_integer_limit = std::uint64_t{1} << 53;

// Values that the chain of products cannot bring back into the double's range: N × 10^X at or
// above 10^309 is infinity, below 10^-326 zero (docs/design.md, "Results without products").
constexpr std::int32_t infinity_from = 309;
constexpr std::int32_t zero_up_to = -326;

// N (not 0) exactly as a Significand80, bit 79 set; `length` is N's bit count.
Significand80 exactly(const ScanResult& scan, std::int32_t& length) noexcept {
  std::uint64_t low = scan.n_low;
  std::uint64_t high = scan.n_high;
  int shift = 0;
  if (high == 0) {  // N below 2^64, not 0: shift the 80 bits by 16 + its leading zeros
    const int s = std::countl_zero(low);
    shift = 16 + s;
    high = (low << s) >> 48;
    low = low << s << 16;
  } else {
    shift = std::countl_zero(high) - 48;
    if (shift != 0) {
      high = (high << shift) | (low >> (64 - shift));
      low <<= shift;
    }
  }
  length = 80 - shift;
  return {false, static_cast<std::uint16_t>(extended_scale - shift),
          static_cast<std::uint16_t>(high), low};
}

// The chain for what the shortcut leaves: N (below 2^64) and X as the single-byte scan reads
// them, the trailing zeros of N not yet moved into X.
[[gnu::noinline]] double chain_of_short(bool negative, std::uint64_t n, std::int64_t x) noexcept {
  if (n == 0) return negative ? -0.0 : 0.0;
  detail::strip_trailing_zeros(n, x);
  ScanResult scan;
  scan.has_digits = true;
  scan.negative = negative;
  scan.n_low = n;
  scan.x = x;
  return scan_to_number_chain(scan);
}

// The shortcut's whole product, then the chain.
[[gnu::noinline]] double whole_of_short(bool negative, std::uint64_t n, std::int32_t x) noexcept {
  double out;
  if (detail::fast_scale_whole(n, x, negative, out)) return out;
  return chain_of_short(negative, n, x);
}

// Steps 4 to 7 for N below 2^64, inline in each conversion so that N and X stay in registers
// from the scan on, every rarer case a call at its end. N may keep trailing zeros: integers
// below 2^53 are exact, most other texts (a moderate X) are decided by one wide product where
// that is certain to give the chain's result (docs/design.md, "The wide-product shortcut"), the
// rest by the chain.
[[gnu::always_inline]] inline double convert_short(bool negative, std::uint64_t n,
                                                   std::int64_t x) noexcept {
  if (x == 0 && n < exact_integer_limit) {
    const auto value = static_cast<double>(n);
    return negative ? -value : value;
  }
  if (x < fast_scale_min || x > fast_scale_max) return chain_of_short(negative, n, x);
  double out;
  switch (fast_scale_upper(n, static_cast<std::int32_t>(x), negative, out)) {
    case FastScale::decided: return out;
    case FastScale::whole: return whole_of_short(negative, n, static_cast<std::int32_t>(x));
    default: return chain_of_short(negative, n, x);
  }
}

[[gnu::always_inline]] inline double convert(const ScanResult& scan) noexcept {
  if (scan.has_digits && scan.n_high == 0 && scan.n_low != 0) {
    return convert_short(scan.negative, scan.n_low, scan.x);
  }
  return scan_to_number_chain(scan);
}

// The texts that the single-byte scan does not decide alone, out of its way: numbers with a
// 20th significant digit at p (the folding scan goes on from there with what the single-byte
// scan has read; detail::hand_over) and the texts for the folding scan. `reader` is a copy of
// the scan's own, which has measured a C text as far as it read it.
template <class Text>
[[gnu::noinline]] double convert_long(Text reader, const char* p, std::uint64_t head,
                                      std::int64_t x, std::int32_t before_point, bool negative,
                                      bool in_fraction) noexcept {
  return scan_to_number(detail::hand_over(reader, p, head, x, before_point, negative, in_fraction));
}
template <class Text>
[[gnu::noinline]] double convert_folded(Text reader, const char* text) noexcept {
  return scan_to_number(detail::scan_folded(reader, text));
}

// The single-byte scan and the conversion in one function, N and X in registers from the first
// digit to the Number's bits; the rarer texts go to the calls above. The same steps as
// convert(scan(text)): the scan result is the single-byte scan's with N's trailing zeros moved
// into X, which convert_short takes either way.
template <class Text>
[[gnu::always_inline]] inline double convert_text(Text reader, const char* text) noexcept {
  detail::AsciiScan s{text, reader.at(text)};
  switch (detail::scan_ascii(reader, s)) {
    case detail::AsciiStep::number: return convert_short(s.negative, s.n, s.x);
    case detail::AsciiStep::none: return 0.0;
    case detail::AsciiStep::long_number:
      return convert_long(reader, s.p, s.n, s.x, s.before_point, s.negative, s.in_fraction);
    default: return convert_folded(reader, text);
  }
}

}  // namespace

// Out of line: the conversions of the rarer texts share it.
[[gnu::noinline]] double scan_to_number(const ScanResult& scan) noexcept { return convert(scan); }

double scan_to_number_chain(const ScanResult& scan) noexcept {
  if (!scan.has_digits) return 0.0;
  if (scan.n_high == 0 && scan.n_low == 0) return scan.negative ? -0.0 : 0.0;
  if (scan.x > exponent_bound) return ext_to_double(ext_infinity(scan.negative));
  if (scan.x < -exponent_bound) return ext_to_double(ext_zero(scan.negative));
  if (scan.x == 0 && scan.n_high == 0 && scan.n_low < exact_integer_limit) {
    // Exact in the Significand80 and in the double alike.
    const auto value = static_cast<double>(scan.n_low);
    return scan.negative ? -value : value;
  }
  std::int32_t length = 0;  // 2^(length-1) <= N < 2^length
  Significand80 v = exactly(scan, length);
  const auto x = static_cast<std::int32_t>(scan.x);
  if (x >= infinity_from - ((length - 1) * 1233 >> 12)) {
    return ext_to_double(ext_infinity(scan.negative));
  }
  if (x <= zero_up_to - 1 - (length * 1234 >> 12)) return ext_to_double(ext_zero(scan.negative));
  if (x != 0) {
    v.significand_low &= ~std::uint64_t{0xFFFF};  // N cut to 64 bits
    v = scale_by_pow10(v, x);
  }
  v.sign = scan.negative;
  return ext_to_double(v);
}

// Both forms of the scanner compiled here with the conversion: the C text is the handler's call,
// the bounded text the companion's.
double to_number(std::string_view text) noexcept {
  // A whole number of 1 to 15 digits and nothing else, as the days of a calculation are: the
  // scan gives N, the number itself, and X = 0, and N below 10^15 < 2^53 is exact in the
  // Significand80 and in the Number alike (the shortcut of scan_to_number_chain), so the
  // steps give the integer's double.
  if (text.size() - 1 < 15) {
    std::uint64_t n = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) break;
      n = n * 10 + digit;
    }
    if (i == text.size()) return static_cast<double>(n);
  }
  return convert_text(detail::BoundedText{text.data() + text.size()}, text.data());
}

double to_number(const char* text) noexcept {
  if (text == nullptr) return 0.0;
  return convert_text(detail::CText{text}, text);
}

double decimal_to_number(bool negative, std::uint64_t n, std::int64_t x) noexcept {
  if (n == 0) return negative ? -0.0 : 0.0;
  // n has at most 20 digits, so beyond ±10000 the pair's exponent passes ±5200 whatever n's
  // trailing zeros are: held there, the result is the same infinity or zero.
  constexpr std::int64_t held = 10000;
  return convert_short(negative, n, x > held ? held : x < -held ? -held : x);
}

double to_number(std::uint8_t value) noexcept { return value; }
double to_number(std::int16_t value) noexcept { return value; }
double to_number(std::int32_t value) noexcept { return value; }
double to_number(std::int64_t value) noexcept { return static_cast<double>(value); }
// NaNs are widened and quieted in integer code, as the floating-point unit's load does, so that
// every build gives the same bits: an x87 return register would quiet a signalling NaN anyway,
// while an SSE register passes it through unchanged.
double to_number(float value) noexcept {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if ((bits & 0x7FFFFFFFu) <= 0x7F800000u) return static_cast<double>(value);  // exact
  const std::uint64_t sign = std::uint64_t{bits >> 31} << 63;
  const std::uint64_t fraction = std::uint64_t{bits & 0x007FFFFFu} << 29;
  return std::bit_cast<double>(sign | 0x7FF8000000000000u | fraction);
}

double to_number(double value) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & 0x7FFFFFFFFFFFFFFFu) <= 0x7FF0000000000000u) return value;
  return std::bit_cast<double>(bits | 0x0008000000000000u);  // a NaN, quiet
}

}  // namespace numtext
