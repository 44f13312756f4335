#pragma once
// The scanner behind scan_number and to_number (numtext/scan.h), as templates over the two text
// readers of numtext/detail/text_readers.h, so that each entry point is compiled with its reader.
//
// Two scans give the same result for every text (docs/design.md, "The scanner"):
//   - scan_folded reads any text through the folding table;
//   - scan_ascii reads the usual texts, single bytes with at most 19 significant digits, where N
//     is the digits' value itself. It hands what it has read over to the folding scan at a 20th
//     significant digit, and gives up where a byte of 0x80 or above stands where the number could
//     go on (a full-width character may be a digit, point, sign or letter).
// scan(text, start) tries scan_ascii first and falls back to scan_folded from the start.
//
// Everything here has internal linkage: each of the two files that include this header
// (scan.cpp, to_number.cpp) compiles its own copy, so that the compiler can fold a whole scan
// into the one function that calls it, as it does with functions called once.
#include <array>
#include <cstddef>
#include <cstdint>

#include "arith/uint128.h"
#include "numtext/detail/digits.h"
#include "numtext/scan.h"

namespace numtext::detail {
namespace {

// 10^0 to 10^19, the powers of ten below 2^64.
inline constexpr std::array<std::uint64_t, 20> small_pow10 = [] {
  std::array<std::uint64_t, 20> table{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : table) {
    entry = power;
    power *= 10;  // after the last entry it wraps round, unused
  }
  return table;
}();

// ---- The exponent, read the same way by both scans ---------------------------------------

// What follows an exponent letter: [+-]digits. `value` is signed and held at ±exponent_held once
// its magnitude passes exponent_bound; without a digit it is 0 and the letter is no part of the
// number. `stop` is the character at which the reading stopped (a digit when the value is held).
struct Exponent {
  std::int32_t value;
  FoldedChar stop;

  [[nodiscard]] constexpr bool held() const noexcept {
    return value == exponent_held || value == -exponent_held;
  }
};

// `read(q)` gives the character at q: folded for the folding scan, the plain byte for the
// single-byte one. The sign costs no branch: either sign is about as likely as none.
template <class Read>
Exponent read_exponent(const char* at, Read read) noexcept {
  FoldedChar e = read(at);
  const bool negative = e.byte == '-';
  at += negative || e.byte == '+' ? e.width : 0u;
  e = read(at);
  std::int32_t value = 0;
  while (is_digit(e.byte)) {
    value = value * 10 + static_cast<std::int32_t>(e.byte - unsigned{'0'});
    if (value > exponent_bound) {
      value = exponent_held;
      break;
    }
    at += e.width;
    e = read(at);
  }
  const std::int32_t flip = -static_cast<std::int32_t>(negative);
  return {(value ^ flip) - flip, e};
}

constexpr bool is_exponent_letter(unsigned c) noexcept {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// ---- The folding scan --------------------------------------------------------------------

// A number scanned up to some point: what finish_scan needs besides the text that follows.
struct Partial {
  bool negative = false;
  Digits digits;
  std::size_t before_point = 0;   // significant digits before the point
  std::size_t leading_zeros = 0;  // zeros after the point before the first significant digit
};

// A run of digits from the first significant one on, fed to `digits`; `before_point` counts
// them when they stand before the point. Returns where the run ends and the character there.
struct RunEnd {
  const char* p;
  FoldedChar c;
};

// A run of single-byte digits from p, whose first eight are digits: skipped eight at a time
// through all that may be loaded, asking for more only at its end. Returns the first group of
// eight that is not all digits, or that is not there.
template <class Text>
const char* skip_digit_groups(Text& text, const char* p) noexcept {
  do {
    const char* const last = text.loadable_end() - 8;
    p += 8;
    while (p <= last && all_digits(load8(p))) p += 8;
  } while (text.has(p, 8) && all_digits(load8(p)));
  return p;
}

template <bool BeforePoint, class Text>
RunEnd significant_digits(Text& text, const char* p, Digits& digits,
                          std::size_t& before_point) noexcept {
  for (;;) {
    if (eight_at_once && digits.count == 25) {
      // Past the 25th digit only the count before the point matters: single-byte digits are
      // skipped eight at a time, any other digit one at a time.
      for (;;) {
        const char* const from = p;
        if (text.has(p, 8) && all_digits(load8(p))) p = skip_digit_groups(text, p);
        if (BeforePoint) before_point += static_cast<std::size_t>(p - from);
        const FoldedChar c = text.read(p);
        if (!is_digit(c.byte)) return {p, c};
        if (BeforePoint) ++before_point;
        p += c.width;
      }
    }
    if (eight_at_once && text.has(p, 8)) {
      const std::uint64_t v = load8(p);
      if (all_digits(v)) {
        if (digits.count <= 11) {
          digits.push8(v);
        } else if (digits.count == 19) {
          digits.push_after_head(v);
        } else if (digits.count < 25) {
          // Only the digits up to the 25th change anything.
          const std::uint32_t wanted = 25 - digits.count < 8 ? 25 - digits.count : 8;
          for (std::uint32_t i = 0; i < wanted; ++i) {
            digits.push(static_cast<std::uint32_t>(p[i] - '0'));
          }
        }
        if (BeforePoint) before_point += 8;
        p += 8;
        continue;
      }
    }
    const FoldedChar c = text.read(p);
    if (!is_digit(c.byte)) return {p, c};
    digits.push(c.byte - unsigned{'0'});
    if (BeforePoint) ++before_point;
    p += c.width;
  }
}

// N and X from the digits of `s` (which has some) and the exponent's value.
inline ScanResult compose(const Partial& s, std::int32_t exponent) noexcept {
  ScanResult r;
  r.has_digits = true;
  r.negative = s.negative;
  const Digits& digits = s.digits;
  if (digits.count == 0) return r;  // all zeros: N = 0 keeps the sign

  // Counts are bounded by the text's size; held at 2^40 they decide the result all the same.
  constexpr std::uint64_t cap = std::uint64_t{1} << 40;
  const auto kept = digits.count < 24 ? digits.count : 24u;
  const std::uint64_t before = s.before_point < cap ? s.before_point : cap;
  const std::uint64_t zeros = s.leading_zeros < cap ? s.leading_zeros : cap;
  r.x = static_cast<std::int64_t>(before) - static_cast<std::int64_t>(zeros) - std::int64_t{kept} +
        exponent;

  std::uint64_t head = digits.head;
  std::uint32_t tail = digits.tail;
  std::uint32_t tail_length = kept > 19 ? kept - 19 : 0;
  const bool raise = digits.count == 25 && digits.round_digit >= 5;
  if (!raise && digits.trailing_zeros != 0) {
    const std::uint32_t tz = digits.trailing_zeros;
    r.x += tz;
    if (tz <= tail_length) {
      tail /= static_cast<std::uint32_t>(small_pow10[tz]);
      tail_length -= tz;
    } else {
      head /= small_pow10[tz - tail_length];
      tail = 0;
      tail_length = 0;
    }
  }
  if (tail_length == 0) {  // up to 19 digits: N is head
    r.n_low = head;
    return r;
  }
  // N = head × 10^tail_length + tail (+ 1), below 2^80.
  const arith::Uint128 n = arith::mul_64x64(head, small_pow10[tail_length]) +
                           arith::Uint128(std::uint64_t{tail} + (raise ? 1u : 0u));
  r.n_high = static_cast<std::uint16_t>(n.high());
  r.n_low = n.low();
  return r;
}

// The optional exponent at c (the character at p), then N and X from `s`, which has digits.
template <class Text>
ScanResult finish_scan(Text& text, const char* p, FoldedChar c, const Partial& s) noexcept {
  std::int32_t exponent = 0;
  if (is_exponent_letter(c.byte)) {
    exponent = read_exponent(p + c.width, [&](const char* q) { return text.read(q); }).value;
  }
  return compose(s, exponent);
}

// The significant digits after the point from p on, then the rest.
template <class Text>
[[gnu::noinline]] ScanResult scan_fraction_digits(Text& text, const char* p, Partial& s) noexcept {
  const RunEnd run = significant_digits<false>(text, p, s.digits, s.before_point);
  return finish_scan(text, run.p, run.c, s);
}

// The significant digits before the point from p on, then the rest. `any_digit` tells whether
// a zero was read before p.
template <class Text>
[[gnu::noinline]] ScanResult scan_integer_digits(Text& text, const char* p, Partial& s,
                                                 bool any_digit) noexcept {
  FoldedChar c = text.read(p);
  if (is_digit(c.byte)) {
    any_digit = true;
    const RunEnd run = significant_digits<true>(text, p, s.digits, s.before_point);
    p = run.p;
    c = run.c;
  }
  if (c.byte == '.') {
    p += c.width;
    c = text.read(p);
    if (s.digits.count == 0) {
      while (c.byte == '0') {
        any_digit = true;
        ++s.leading_zeros;
        p += c.width;
        c = text.read(p);
      }
    }
    if (is_digit(c.byte)) return scan_fraction_digits(text, p, s);
  }
  if (!any_digit) return ScanResult{};
  return finish_scan(text, p, c, s);
}

// The whole scan, through the folding table: any text.
template <class Text>
[[gnu::noinline]] ScanResult scan_folded(Text& text, const char* p) noexcept {
  Partial s;
  FoldedChar c = text.read(p);
  while (is_space(c.byte)) {
    p += c.width;
    c = text.read(p);
  }
  if (c.byte == '+' || c.byte == '-') {
    s.negative = c.byte == '-';
    p += c.width;
    c = text.read(p);
  }
  bool any_digit = false;
  while (c.byte == '0') {
    any_digit = true;
    p += c.width;
    c = text.read(p);
  }
  return scan_integer_digits(text, p, s, any_digit);
}

// ---- The single-byte scan ----------------------------------------------------------------

// The single-byte scan as it goes: the digits' value N so far, their count, the exponent X of
// the digits after the point (leading zeros there included; until the scan has passed them,
// only the zeros). `c` is the byte at `p`. When the scan stops at a 20th significant digit,
// `before_point` counts the digits before the point and `in_fraction` tells whether p is past
// it.
struct AsciiScan {
  const char* p;
  unsigned c;
  bool negative = false;
  bool any_digit = false;
  bool in_fraction = false;
  std::uint64_t n = 0;
  std::int32_t count = 0;  // significant digits
  std::int32_t before_point = 0;
  std::int64_t x = 0;
};

// What a part of the single-byte scan leaves: the scan goes on; the text is a number of at most
// 19 significant digits, its N (0 when every digit is 0) and X in the AsciiScan; the text has no
// number; the text's number has a 20th significant digit at s.p, where the folding scan takes
// over (hand_over); or the folding scan must read the text from its start.
enum class AsciiStep { go_on, number, none, long_number, give_up };

// White space, the sign and leading zeros.
template <class Text>
[[gnu::always_inline]] inline void ascii_prefix(Text& text, AsciiScan& s) noexcept {
  while (is_space(static_cast<unsigned char>(s.c))) s.c = text.at(++s.p);
  // A branch for the sign: most texts have none, and a sign taken without one would make the
  // digits wait for the byte after it to be loaded again.
  if (s.c == '-' || s.c == '+') {
    s.negative = s.c == '-';
    s.c = text.at(++s.p);
  }
  while (s.c == '0') {
    s.any_digit = true;
    s.c = text.at(++s.p);
  }
}

// The digits before the point, a byte at a time (the first 19 of a long run cost little beside
// the rest, which the folding scan reads eight at a time).
template <class Text>
[[gnu::always_inline]] inline AsciiStep ascii_integer(Text& text, AsciiScan& s) noexcept {
  const char* const first = s.p;
  const char* const twentieth = first + 19;
  while (s.c - unsigned{'0'} < 10u) {
    if (s.p == twentieth) {
      s.count = 19;
      s.before_point = 19;
      return AsciiStep::long_number;
    }
    s.n = s.n * 10 + (s.c - unsigned{'0'});
    s.c = text.at(++s.p);
  }
  s.count = static_cast<std::int32_t>(s.p - first);
  return AsciiStep::go_on;
}

// The point and the digits after it, if there is one.
template <class Text>
[[gnu::always_inline]] inline AsciiStep ascii_fraction(Text& text, AsciiScan& s) noexcept {
  if (s.c != '.') return AsciiStep::go_on;
  s.c = text.at(++s.p);
  if (s.count == 0) {
    const char* const zeros = s.p;
    while (s.c == '0') s.c = text.at(++s.p);
    if (s.p != zeros) s.any_digit = true;
    s.x = zeros - s.p;
  }
  const char* const fraction = s.p;
  // The usual decimals are few: a byte at a time for the first four (or up to the 19th digit),
  // then eight at a time.
  const std::int32_t room = 19 - s.count;
  const char* const bytewise_end = s.p + (room < 4 ? room : 4);
  while (s.c - unsigned{'0'} < 10u && s.p != bytewise_end) {
    s.n = s.n * 10 + (s.c - unsigned{'0'});
    s.c = text.at(++s.p);
  }
  s.count += static_cast<std::int32_t>(s.p - fraction);
  if (s.c - unsigned{'0'} < 10u) {
    if (eight_at_once) {
      while (s.count <= 11 && text.has(s.p, 8)) {
        const std::uint64_t v = load8(s.p);
        if (!all_digits(v)) break;
        s.n = s.n * 100000000 + value_of_eight(v);
        s.count += 8;
        s.p += 8;
      }
      s.c = text.at(s.p);
    }
    while (s.c - unsigned{'0'} < 10u) {
      if (s.count == 19) {
        s.before_point = 19 - static_cast<std::int32_t>(s.p - fraction);
        s.in_fraction = true;
        return AsciiStep::long_number;
      }
      s.n = s.n * 10 + (s.c - unsigned{'0'});
      ++s.count;
      s.c = text.at(++s.p);
    }
  }
  s.x -= s.p - fraction;
  return AsciiStep::go_on;
}

// The exponent and the result: as scan_folded would decide it, X the exponent's value less the
// digits after the point; the trailing zeros of N are left where they are.
template <class Text>
[[gnu::always_inline]] inline AsciiStep ascii_finish(Text& text, AsciiScan& s) noexcept {
  if (s.c >= 0x80) return AsciiStep::give_up;
  if (s.count == 0 && !s.any_digit) return AsciiStep::none;
  std::int32_t exponent = 0;
  if (is_exponent_letter(s.c)) {
    const Exponent e = read_exponent(s.p + 1, [&](const char* q) {
      return FoldedChar{static_cast<unsigned char>(text.at(q)), 1};
    });
    if (e.stop.byte >= 0x80 && !e.held()) return AsciiStep::give_up;
    exponent = e.value;
  }
  s.x += exponent;
  return AsciiStep::number;
}

// Trailing zeros of N moved into X: the scan result's form of a number that the single-byte
// scan leaves. N == 0 keeps X (which then means nothing).
inline void strip_trailing_zeros(std::uint64_t& n, std::int64_t& x) noexcept {
  if (n == 0) return;
  while (n % 10 == 0) {
    n /= 10;
    ++x;
  }
}

// The single-byte scan of s, which comes in at the text's start: a number of at most 19
// significant digits (N = s.n, X = s.x), no number, a long number for hand_over, or give_up.
template <class Text>
[[gnu::always_inline]] inline AsciiStep scan_ascii(Text& text, AsciiScan& s) noexcept {
  ascii_prefix(text, s);
  if (ascii_integer(text, s) == AsciiStep::long_number) return AsciiStep::long_number;
  if (ascii_fraction(text, s) == AsciiStep::long_number) return AsciiStep::long_number;
  return ascii_finish(text, s);
}

// The folding scan from a 20th significant digit at p on, with what the single-byte scan has
// read (an AsciiScan's fields): the 19 digits' value as Digits::after_head, the counts before
// and after the point. So a long number is still read once. (Its own arguments, so that a
// conversion can hand them over in registers.)
template <class Text>
[[gnu::noinline]] ScanResult hand_over(Text& text, const char* p, std::uint64_t head,
                                       std::int64_t x, std::int32_t before_point, bool negative,
                                       bool in_fraction) noexcept {
  Partial partial;
  partial.negative = negative;
  partial.digits = Digits::after_head(head);
  partial.before_point = static_cast<std::size_t>(before_point);
  if (!in_fraction) return scan_integer_digits(text, p, partial, true);
  partial.leading_zeros = static_cast<std::size_t>(-x);
  return scan_fraction_digits(text, p, partial);
}

template <class Text>
ScanResult scan(Text text, const char* start) noexcept {
  AsciiScan s{start, text.at(start)};
  switch (scan_ascii(text, s)) {
    case AsciiStep::number: {
      strip_trailing_zeros(s.n, s.x);
      ScanResult r;
      r.has_digits = true;
      r.negative = s.negative;
      r.n_low = s.n;
      r.x = s.n == 0 ? 0 : s.x;
      return r;
    }
    case AsciiStep::none: return ScanResult{};
    case AsciiStep::long_number:
      return hand_over(text, s.p, s.n, s.x, s.before_point, s.negative, s.in_fraction);
    default: return scan_folded(text, start);
  }
}

}  // namespace
}  // namespace numtext::detail
