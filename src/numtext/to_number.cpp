#include "numtext/to_number.h"

#include <bit>
#include <cstring>

#include "numtext/extended80.h"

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

// Reads the folded text. Single bytes below 0x80 are their own folded form, so only the rare
// two-byte characters go through the table.
struct Cursor {
  const char* p;
  const char* end;

  [[nodiscard]] FoldedChar get() const noexcept {
    if (p < end) {
      const auto b = static_cast<unsigned char>(*p);
      if (b - 1u < 0x7Fu) return {b, 1};
    }
    return fold_fullwidth(p, end);
  }
};

constexpr bool is_digit(unsigned char b) noexcept { return b - unsigned{'0'} < 10u; }
constexpr bool is_space(unsigned char b) noexcept { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

// The significant digits as they are collected: the first 19 in `head`, the next 5 (at most)
// in `tail`, the 25th only as the digit that rounds the 24th.
struct Digits {
  std::uint64_t head = 0;
  std::uint32_t tail = 0;
  std::uint32_t count = 0;           // collected, the 25th included; stops at 25
  std::uint32_t trailing_zeros = 0;  // among the first 24
  std::uint32_t round_digit = 0;     // the 25th

  void push(std::uint32_t d) noexcept {
    if (count < 19) {
      head = head * 10 + d;
    } else if (count < 24) {
      tail = tail * 10 + d;
    } else {
      if (count == 24) {
        round_digit = d;
        count = 25;
      }
      return;
    }
    ++count;
    trailing_zeros = d == 0 ? trailing_zeros + 1 : 0;
  }
};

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

ScanResult scan_number(std::string_view text) noexcept {
  ScanResult r;
  Cursor in{text.data(), text.data() + text.size()};
  FoldedChar c = in.get();
  while (is_space(c.byte)) {
    in.p += c.width;
    c = in.get();
  }
  if (c.byte == '+' || c.byte == '-') {
    r.negative = c.byte == '-';
    in.p += c.width;
    c = in.get();
  }

  Digits digits;
  bool any_digit = false;
  std::size_t before_point = 0;  // significant digits before the point
  std::size_t leading_zeros = 0;  // zeros after the point before the first significant digit
  while (is_digit(c.byte)) {
    any_digit = true;
    const std::uint32_t d = c.byte - unsigned{'0'};
    if (d != 0 || digits.count != 0) {
      ++before_point;
      digits.push(d);
    }
    in.p += c.width;
    c = in.get();
  }
  if (c.byte == '.') {
    in.p += c.width;
    c = in.get();
    while (is_digit(c.byte)) {
      any_digit = true;
      const std::uint32_t d = c.byte - unsigned{'0'};
      if (d != 0 || digits.count != 0) {
        if (digits.count < 25) digits.push(d);
      } else {
        ++leading_zeros;
      }
      in.p += c.width;
      c = in.get();
    }
  }
  if (!any_digit) return ScanResult{};
  r.has_digits = true;

  std::int32_t exponent = 0;
  if (c.byte == 'E' || c.byte == 'e' || c.byte == 'D' || c.byte == 'd') {
    Cursor at = in;
    at.p += c.width;
    FoldedChar e = at.get();
    bool negative_exponent = false;
    if (e.byte == '+' || e.byte == '-') {
      negative_exponent = e.byte == '-';
      at.p += e.width;
      e = at.get();
    }
    // Without a digit the letter is not part of the number.
    while (is_digit(e.byte)) {
      exponent = exponent * 10 + static_cast<std::int32_t>(e.byte - unsigned{'0'});
      if (exponent > 5200) {
        exponent = 5201;
        break;
      }
      at.p += e.width;
      e = at.get();
    }
    if (negative_exponent) exponent = -exponent;
  }
  if (digits.count == 0) return r;  // all zeros: N = 0 keeps the sign

  // Counts are bounded by the text's size; held at 2^40 they decide the result all the same.
  constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
  const auto kept = digits.count < 24 ? digits.count : 24u;
  const std::uint64_t before = before_point < kCap ? before_point : kCap;
  const std::uint64_t zeros = leading_zeros < kCap ? leading_zeros : kCap;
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

double scan_to_number(const ScanResult& scan) noexcept {
  if (!scan.has_digits) return 0.0;
  if (scan.n_high == 0 && scan.n_low == 0) return scan.negative ? -0.0 : 0.0;
  if (scan.x > 5200) return ext_to_double(ext_infinity(scan.negative));
  if (scan.x < -5200) return ext_to_double(ext_zero(scan.negative));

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
  v.sign = false;
  v.exponent = static_cast<std::uint16_t>(kExtendedScale - shift);
  v.significand_high = static_cast<std::uint16_t>(high);
  v.significand_low = low;
  if (scan.x != 0) {
    v.significand_low &= ~std::uint64_t{0xFFFF};
    v = scale_by_pow10(v, static_cast<std::int32_t>(scan.x));
  }
  v.sign = scan.negative;
  return ext_to_double(v);
}

double to_number(std::string_view text) noexcept { return scan_to_number(scan_number(text)); }

double to_number(const char* text) noexcept {
  if (text == nullptr) return 0.0;
  return to_number(std::string_view(text, std::strlen(text)));
}

double to_number(std::uint8_t value) noexcept { return value; }
double to_number(std::int16_t value) noexcept { return value; }
double to_number(std::int32_t value) noexcept { return value; }
double to_number(std::int64_t value) noexcept { return static_cast<double>(value); }
double to_number(float value) noexcept { return static_cast<double>(value); }
double to_number(double value) noexcept { return value; }

}  // namespace numtext
