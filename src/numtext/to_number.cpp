#include "numtext/to_number.h"

#include <bit>
#include <cstring>

#include "numtext/extended80.h"
#include "numtext/fast_scale.h"

namespace numtext {
namespace {

constexpr std::uint64_t kPow10[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

// N below 2^53 with X == 0 is an integer that both the Extended80 and the double hold exactly.
constexpr std::uint64_t kExactIntegerLimit = std::uint64_t{1} << 53;

// Results that the products cannot change. With N of `length` bits, 2^(length-1) <= N <
// 2^length, and 1233/4096 < log10(2) < 1234/4096, so
//   N × 10^X >= 10^(X + floor((length-1)·1233/4096))  and  N × 10^X < 10^(X + floor(length·1234/4096) + 1).
// The chain of at most five products and the cut of N change the value by a factor within
// 1 ± 2^-60: each table entry and each rounding is off by at most 2^-80 relatively, the left-out
// piece products lower T (at least 2^94) by less than 2^19, and the cut lowers N by less than
// 2^-63 of itself. So
//   - a value of at least 10^309 (about 2^1026.5) stays above 2^1024: infinity, whether the
//     products overflow the Extended80 or ext_to_double finds E >= 1024;
//   - a value below 10^-326 (about 2^-1082.9) stays below 2^-1078: E < -1076 even after the
//     rounding to 53 bits, so zero, as it is when the products underflow.
// Positive X only raise the value through the chain and negative X only lower it, so no
// intermediate product leaves the range the other way.
constexpr std::int32_t kInfinityFrom = 309;
constexpr std::int32_t kZeroUpTo = -326;

// The two ways a text is given. Both read the folded text, and a zero byte ends it either way.
//
// A text of known length: nothing at or after `end` is read.
struct Bounded {
  const char* end;

  // Single bytes below 0x80 are their own folded form, so only the rare two-byte characters
  // go through the table.
  FoldedChar read(const char* p) const noexcept {
    if (p < end) {
      const auto b = static_cast<unsigned char>(*p);
      if (b - 1u < 0x7Fu) return {b, 1};
    }
    return fold_fullwidth(p, end);
  }
  // The byte at q, or 0 at the end.
  unsigned at(const char* q) const noexcept {
    return q < end ? static_cast<unsigned char>(*q) : 0u;
  }
  // Whether `count` bytes from p may be loaded at once (they may still hold a zero byte).
  bool has(const char* p, std::ptrdiff_t count) const noexcept { return end - p >= count; }
};

// A C text, measured only as far as it is read, a block at a time: the number's bytes are
// read once from memory rather than once for the length and again for the digits. Bytes are
// read one at a time up to the zero byte, and loaded several at once only inside the part
// already measured.
struct Terminated {
  static constexpr std::size_t kBlock = 16 * 1024;  // well inside the first-level cache
  const char* measured;  // no zero byte before it; itself the zero byte or not yet looked at

  FoldedChar read(const char* p) const noexcept {
    const auto b = static_cast<unsigned char>(*p);
    if (b - 1u < 0x7Fu) return {b, 1};
    if (b == 0) return {0, 0};
    return fold_fullwidth(p, p + 2);  // p[1] exists: p[0] is not the zero byte
  }
  unsigned at(const char* q) const noexcept { return static_cast<unsigned char>(*q); }
  bool has(const char* p, std::ptrdiff_t count) noexcept {
    while (measured - p < count) {
      if (*measured == '\0') return false;
      measured += strnlen(measured, kBlock);
    }
    return true;
  }
};

constexpr bool is_digit(unsigned char b) noexcept { return b - unsigned{'0'} < 10u; }
constexpr bool is_space(unsigned char b) noexcept { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

// Eight single-byte digits at once, the first in the lowest byte (the digit runs of long texts
// and of the usual 15 to 17 digit numbers).
constexpr bool kEightAtOnce = std::endian::native == std::endian::little;

inline std::uint64_t load8(const char* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
constexpr bool all_digits(std::uint64_t v) noexcept {
  return ((v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
         0x3333333333333333;
}
constexpr std::uint32_t value_of_eight(std::uint64_t v) noexcept {
  v = ((v & 0x0F0F0F0F0F0F0F0F) * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FF) * 6553601) >> 16;
  return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFF) * 42949672960001) >> 32);
}

// The significant digits as they are collected: the first 19 in `head`, the next 5 (at most)
// in `tail`, the 25th only as the digit that rounds the 24th.
struct Digits {
  std::uint64_t head = 0;
  std::uint32_t tail = 0;
  std::uint32_t count = 0;           // collected, the 25th included; stops at 25
  std::uint32_t trailing_zeros = 0;  // among the first 24
  std::uint32_t round_digit = 0;     // the 25th

  // Without branches: where a digit goes changes within runs of digits, at the 19th and 24th.
  void push(std::uint32_t d) noexcept {
    const bool to_head = count < 19;
    const bool to_tail = count - 19u < 5u;
    head = to_head ? head * 10 + d : head;
    tail = to_tail ? tail * 10 + d : tail;
    round_digit = count == 24 ? d : round_digit;
    const std::uint32_t zeros = d == 0 ? trailing_zeros + 1 : 0;
    trailing_zeros = count < 24 ? zeros : trailing_zeros;
    count += static_cast<std::uint32_t>(count < 25);
  }

  // The state after 19 digits whose value is `head` (the first of them not 0).
  static Digits after_head(std::uint64_t head) noexcept {
    Digits digits;
    digits.head = head;
    digits.count = 19;
    while (head % 10 == 0) {
      head /= 10;
      ++digits.trailing_zeros;
    }
    return digits;
  }

  // Digits 20 to 25 from eight digits whose ASCII bytes are `v`, right after the first 19 (what
  // six push() calls would do; the last two digits change nothing).
  void push_after_head(std::uint64_t v) noexcept {
    const std::uint64_t values = v - 0x3030303030303030;  // the first digit in the lowest byte
    // The first five as an eight-digit number with three leading zeros.
    tail = value_of_eight((v << 24) | 0x303030);
    round_digit = static_cast<std::uint32_t>(values >> 40) & 0xFF;
    const std::uint64_t five = values << 24;  // the 24th digit in the top byte
    trailing_zeros = five == 0 ? trailing_zeros + 5
                               : static_cast<std::uint32_t>(std::countl_zero(five)) / 8;
    count = 25;
  }

  // Eight digits whose ASCII bytes are `v`, when they all go into head.
  void push8(std::uint64_t v) noexcept {
    head = head * 100000000 + value_of_eight(v);
    count += 8;
    const std::uint64_t values = v - 0x3030303030303030;  // the last digit in the top byte
    trailing_zeros = values == 0 ? trailing_zeros + 8
                                 : static_cast<std::uint32_t>(std::countl_zero(values)) / 8;
  }
};

// A run of digits from the first significant one on, fed to `digits`; `before_point` counts
// them when they stand before the point. Returns where the run ends and the character there.
struct RunEnd {
  const char* p;
  FoldedChar c;
};

template <bool kBeforePoint, class Text>
RunEnd significant_digits(Text& text, const char* p, Digits& digits,
                          std::size_t& before_point) noexcept {
  for (;;) {
    if (kEightAtOnce && digits.count == 25) {
      // Past the 25th digit only the count before the point matters: single-byte digits are
      // skipped eight at a time, any other digit one at a time.
      for (;;) {
        const char* const from = p;
        while (text.has(p, 8) && all_digits(load8(p))) p += 8;
        if (kBeforePoint) before_point += static_cast<std::size_t>(p - from);
        const FoldedChar c = text.read(p);
        if (!is_digit(c.byte)) return {p, c};
        if (kBeforePoint) ++before_point;
        p += c.width;
      }
    }
    if (kEightAtOnce && text.has(p, 8)) {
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
        if (kBeforePoint) before_point += 8;
        p += 8;
        continue;
      }
    }
    const FoldedChar c = text.read(p);
    if (!is_digit(c.byte)) return {p, c};
    digits.push(c.byte - unsigned{'0'});
    if (kBeforePoint) ++before_point;
    p += c.width;
  }
}

}  // namespace

std::size_t fold_fullwidth(std::string_view text, char* out) noexcept {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t n = 0;
  for (;;) {
    const FoldedChar c = fold_fullwidth(p, end);
    if (c.width == 0) break;
    if (c.byte >= 0x80) {  // no single-byte form: both bytes as they stand
      out[n++] = p[0];
      out[n++] = p[1];
    } else {
      out[n++] = static_cast<char>(c.byte);
    }
    p += c.width;
  }
  out[n] = '\0';
  return n;
}

namespace {

// A number scanned up to some point: what finish_scan needs besides the text that follows.
struct Partial {
  bool negative = false;
  Digits digits;
  std::size_t before_point = 0;   // significant digits before the point
  std::size_t leading_zeros = 0;  // zeros after the point before the first significant digit
};

// The optional exponent at c (the character at p) and N and X from `s`, which has digits.
template <class Text>
ScanResult finish_scan(Text& text, const char* p, FoldedChar c, const Partial& s) noexcept {
  ScanResult r;
  r.has_digits = true;
  r.negative = s.negative;
  std::int32_t exponent = 0;
  if (c.byte == 'E' || c.byte == 'e' || c.byte == 'D' || c.byte == 'd') {
    const char* at = p + c.width;
    FoldedChar e = text.read(at);
    bool negative_exponent = false;
    if (e.byte == '+' || e.byte == '-') {
      negative_exponent = e.byte == '-';
      at += e.width;
      e = text.read(at);
    }
    // Without a digit the letter is not part of the number.
    while (is_digit(e.byte)) {
      exponent = exponent * 10 + static_cast<std::int32_t>(e.byte - unsigned{'0'});
      if (exponent > 5200) {
        exponent = 5201;
        break;
      }
      at += e.width;
      e = text.read(at);
    }
    if (negative_exponent) exponent = -exponent;
  }
  const Digits& digits = s.digits;
  if (digits.count == 0) return r;  // all zeros: N = 0 keeps the sign

  // Counts are bounded by the text's size; held at 2^40 they decide the result all the same.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
  const auto kept = digits.count < 24 ? digits.count : 24u;
  const std::uint64_t before = s.before_point < kCap ? s.before_point : kCap;
  const std::uint64_t zeros = s.leading_zeros < kCap ? s.leading_zeros : kCap;
  std::int64_t x = static_cast<std::int64_t>(before) - static_cast<std::int64_t>(zeros) -
                   std::int64_t{kept} + exponent;

  std::uint64_t head = digits.head;
  std::uint32_t tail = digits.tail;
  std::uint32_t tail_length = kept > 19 ? kept - 19 : 0;
  const bool raise = digits.count == 25 && digits.round_digit >= 5;
  if (!raise && digits.trailing_zeros != 0) {
    const std::uint32_t tz = digits.trailing_zeros;
    x += tz;
    if (tz <= tail_length) {
      tail /= static_cast<std::uint32_t>(kPow10[tz]);
      tail_length -= tz;
    } else {
      head /= kPow10[tz - tail_length];
      tail = 0;
      tail_length = 0;
    }
  }
  if (tail_length == 0) {  // up to 19 digits: N is head
    r.n_low = head;
    r.x = x;
    return r;
  }
  // N = head × 10^tail_length + tail (+ 1), below 2^80.
  const auto scale = static_cast<std::uint32_t>(kPow10[tail_length]);
  const std::uint64_t p0 = (head & 0xFFFFFFFFu) * scale;
  const std::uint64_t p1 = (head >> 32) * scale;
  std::uint64_t low = p0 + (p1 << 32);
  std::uint64_t high = (p1 >> 32) + (low < p0 ? 1u : 0u);
  const std::uint64_t add = std::uint64_t{tail} + (raise ? 1u : 0u);
  low += add;
  if (low < add) high += 1;
  r.n_high = static_cast<std::uint16_t>(high);
  r.n_low = low;
  r.x = x;
  return r;
}

// The significant digits after the point from p on, then the rest.
template <class Text>
ScanResult scan_fraction_digits(Text& text, const char* p, Partial& s) noexcept {
  const RunEnd run = significant_digits<false>(text, p, s.digits, s.before_point);
  return finish_scan(text, run.p, run.c, s);
}

// The significant digits before the point from p on, then the rest. `any_digit` tells whether
// a zero was read before p.
template <class Text>
ScanResult scan_integer_digits(Text& text, const char* p, Partial& s, bool any_digit) noexcept {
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
ScanResult scan_folded(Text& text, const char* p) noexcept {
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

// The scan of the usual texts, single bytes with at most 19 significant digits, where N is
// the digits' value itself and no folding is needed. At a 20th significant digit it hands what
// it has read over to the folding scan, which goes on from there. It gives up (returns false)
// where it meets a byte of 0x80 or above where the number could go on (a full-width character
// may be a digit, point, sign or letter); scan_folded then reads the text from its start.
// Where it does decide, it decides as scan_folded would: all digits are collected, X is the
// exponent's value less the number of digits after the point (leading zeros there included),
// and trailing zeros of N go into X.
template <class Text>
bool scan_ascii(Text& text, const char* p, ScanResult& r) noexcept {
  unsigned c = text.at(p);
  while (is_space(static_cast<unsigned char>(c))) c = text.at(++p);
  // Signs without branches: either sign is about as likely as none.
  const bool negative = c == '-';
  p += static_cast<unsigned>(negative) | static_cast<unsigned>(c == '+');
  c = text.at(p);
  bool any_digit = false;
  while (c == '0') {
    any_digit = true;
    c = text.at(++p);
  }
  std::uint64_t n = 0;
  std::int64_t x = 0;
  const char* const first = p;
  // A long run of digits is most likely over 19 of them: eight at a time, to get there soon.
  if (kEightAtOnce && c - unsigned{'0'} < 10u && text.has(p, 16)) {
    const std::uint64_t v = load8(p);
    if (all_digits(v)) {
      n = value_of_eight(v);
      p += 8;
      const std::uint64_t w = load8(p);
      if (all_digits(w)) {
        n = n * 100000000 + value_of_eight(w);
        p += 8;
      }
      c = text.at(p);
    }
  }
  while (c - unsigned{'0'} < 10u) {
    if (p - first == 19) {
      Partial s;
      s.negative = negative;
      s.digits = Digits::after_head(n);
      s.before_point = 19;
      r = scan_integer_digits(text, p, s, true);
      return true;
    }
    n = n * 10 + (c - unsigned{'0'});
    c = text.at(++p);
  }
  auto count = static_cast<std::int32_t>(p - first);  // significant digits so far
  if (c == '.') {
    const std::int32_t before_point = count;
    c = text.at(++p);
    if (count == 0) {
      const char* const zeros = p;
      while (c == '0') c = text.at(++p);
      if (p != zeros) any_digit = true;
      x = zeros - p;
    }
    const char* const fraction = p;
    if (kEightAtOnce) {
      while (count <= 11 && text.has(p, 8)) {
        const std::uint64_t v = load8(p);
        if (!all_digits(v)) break;
        n = n * 100000000 + value_of_eight(v);
        count += 8;
        p += 8;
      }
      c = text.at(p);
    }
    while (c - unsigned{'0'} < 10u) {
      if (count == 19) {
        Partial s;
        s.negative = negative;
        s.digits = Digits::after_head(n);
        s.before_point = static_cast<std::size_t>(before_point);
        s.leading_zeros = static_cast<std::size_t>(-x);
        r = scan_fraction_digits(text, p, s);
        return true;
      }
      n = n * 10 + (c - unsigned{'0'});
      ++count;
      c = text.at(++p);
    }
    x -= p - fraction;
  }
  if (c >= 0x80) return false;
  if (count != 0) any_digit = true;
  if (!any_digit) {
    r = ScanResult{};
    return true;
  }

  std::int32_t exponent = 0;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    const char* q = p + 1;
    unsigned e = text.at(q);
    const bool negative_exponent = e == '-';
    q += static_cast<unsigned>(negative_exponent) | static_cast<unsigned>(e == '+');
    e = text.at(q);
    while (e - unsigned{'0'} < 10u) {
      exponent = exponent * 10 + static_cast<std::int32_t>(e - unsigned{'0'});
      if (exponent > 5200) {
        exponent = 5201;
        break;
      }
      e = text.at(++q);
    }
    if (e >= 0x80 && exponent <= 5200) return false;
    const std::int32_t flip = -static_cast<std::int32_t>(negative_exponent);
    exponent = (exponent ^ flip) - flip;
  }
  r.has_digits = true;
  r.negative = negative;
  if (n == 0) return true;  // all zeros: N = 0 keeps the sign
  while (n % 10 == 0) {
    n /= 10;
    ++x;
  }
  r.n_low = n;
  r.x = x + exponent;
  return true;
}

template <class Text>
ScanResult scan(Text text, const char* start) noexcept {
  ScanResult r;
  if (scan_ascii(text, start, r)) return r;
  return scan_folded(text, start);
}

}  // namespace

ScanResult scan_number(std::string_view text) noexcept {
  return scan(Bounded{text.data() + text.size()}, text.data());
}

double scan_to_number(const ScanResult& scan) noexcept {
#if defined(__SIZEOF_INT128__)
  // Most texts: N below 2^64 and a moderate X, decided by one wide product where that is
  // certain to give the chain's result (see numtext/fast_scale.h).
  if (scan.has_digits && scan.n_high == 0 && scan.n_low != 0 && scan.x >= fast_scale_min &&
      scan.x <= fast_scale_max) {
    double out;
    if (fast_scale_to_double(scan.n_low, static_cast<std::int32_t>(scan.x), scan.negative, out)) {
      return out;
    }
  }
#endif
  return scan_to_number_chain(scan);
}

double scan_to_number_chain(const ScanResult& scan) noexcept {
  if (!scan.has_digits) return 0.0;
  if (scan.n_high == 0 && scan.n_low == 0) return scan.negative ? -0.0 : 0.0;
  if (scan.x > 5200) return ext_to_double(ext_infinity(scan.negative));
  if (scan.x < -5200) return ext_to_double(ext_zero(scan.negative));
  if (scan.x == 0 && scan.n_high == 0 && scan.n_low < kExactIntegerLimit) {
    // Exact in the Extended80 and in the double alike.
    const auto value = static_cast<double>(scan.n_low);
    return scan.negative ? -value : value;
  }

  // N exactly, bit 79 set.
  Extended80 v;
  int shift = 0;
  std::uint64_t low = scan.n_low;
  std::uint64_t high = scan.n_high;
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
  const auto x = static_cast<std::int32_t>(scan.x);
  const std::int32_t length = 80 - shift;  // N's bits: 2^(length-1) <= N < 2^length
  if (x >= kInfinityFrom - ((length - 1) * 1233 >> 12)) {
    return ext_to_double(ext_infinity(scan.negative));
  }
  if (x <= kZeroUpTo - 1 - (length * 1234 >> 12)) return ext_to_double(ext_zero(scan.negative));
  v.sign = false;
  v.exponent = static_cast<std::uint16_t>(extended_scale - shift);
  v.significand_high = static_cast<std::uint16_t>(high);
  v.significand_low = low;
  if (x != 0) {
    v.significand_low &= ~std::uint64_t{0xFFFF};
    v = scale_by_pow10(v, x);
  }
  v.sign = scan.negative;
  return ext_to_double(v);
}

double to_number(std::string_view text) noexcept { return scan_to_number(scan_number(text)); }

double to_number(const char* text) noexcept {
  if (text == nullptr) return 0.0;
  return scan_to_number(scan(Terminated{text}, text));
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
