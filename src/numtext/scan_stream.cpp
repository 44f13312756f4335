#include "numtext/scan_stream.h"

#include <charconv>
#include <cstring>

#include "numtext/detail/digits.h"

namespace numtext {
namespace {

using detail::is_digit;
using detail::is_space;
using scan_stream_detail::Place;
using scan_stream_detail::Reader;

// Whether the eight bytes at p are all ASCII digits (detail::all_digits).
inline bool eight_digits(const char* p) noexcept { return detail::all_digits(detail::load8(p)); }
constexpr bool is_exponent_letter(unsigned char b) noexcept {
  return b == 'E' || b == 'e' || b == 'D' || b == 'd';
}

// The grammar of both scans, one folded character at a time:
//   [white space] [+-] digits ["." digits] | "." digits, then [EeDd][+-]digits
// `digits` takes what the scan keeps: mantissa(d, after_point) for each mantissa digit and
// exponent(d) for each exponent digit; either returns false to end the number there.
template <class Digits>
void step(Reader& r, FoldedChar c, Digits& digits) noexcept {
  const unsigned char b = c.byte;
  const std::uint64_t next = r.position + c.width;
  r.position = next;
  switch (r.place) {
    case Place::start:
      if (is_space(b)) return;
      if (b == '+' || b == '-') {
        r.negative = b == '-';
        r.place = Place::integer;
        return;
      }
      [[fallthrough]];
    case Place::integer:
      if (is_digit(b)) {
        r.place = Place::integer;
        r.any_digit = true;
        r.number_end = next;
        if (!digits.mantissa(b - unsigned{'0'}, false)) r.place = Place::done;
        return;
      }
      if (b == '.') {
        r.place = Place::fraction;
        if (r.any_digit) r.number_end = next;
        return;
      }
      break;
    case Place::fraction:
      if (is_digit(b)) {
        r.any_digit = true;
        r.number_end = next;
        if (!digits.mantissa(b - unsigned{'0'}, true)) r.place = Place::done;
        return;
      }
      break;
    case Place::exponent_letter:
      if (b == '+' || b == '-') {
        r.exponent_negative = b == '-';
        r.place = Place::exponent_sign;
        return;
      }
      [[fallthrough]];
    case Place::exponent_sign:
    case Place::exponent_digits:
      if (is_digit(b)) {
        r.place = Place::exponent_digits;
        r.exponent_digit = true;
        r.number_end = next;
        if (!digits.exponent(b - unsigned{'0'})) r.place = Place::done;
        return;
      }
      r.place = Place::done;
      return;
    case Place::done: return;
  }
  // In the mantissa, at a character that is no digit or point: an exponent may follow.
  r.place = r.any_digit && is_exponent_letter(b) ? Place::exponent_letter : Place::done;
}

// Folds the bytes as fold_fullwidth does, a two-byte character cut between two pieces
// included, and steps through them until the number ends.
template <class Digits>
void feed_bytes(Reader& r, std::string_view bytes, Digits& digits) noexcept {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end && r.place != Place::done) {
    const auto b = static_cast<unsigned char>(*p++);
    if (r.lead != 0) {
      if (b == 0) {  // a lead byte before the zero byte is dropped, and the text ends
        r.place = Place::done;
        return;
      }
      const char pair[2] = {static_cast<char>(r.lead), static_cast<char>(b)};
      r.lead = 0;
      step(r, fold_fullwidth(pair, pair + 2), digits);
    } else if (b == 0) {
      r.place = Place::done;
    } else if (b >= 0x80) {
      r.lead = b;
    } else if (is_digit(b) && (r.place == Place::integer || r.place == Place::fraction)) {
      // A run of single-byte mantissa digits, the bulk of a long text, in one go.
      const char* const from = p - 1;
      while (end - p >= 8 && eight_digits(p)) p += 8;
      while (p != end && is_digit(static_cast<unsigned char>(*p))) ++p;
      r.any_digit = true;
      r.position += static_cast<std::uint64_t>(p - from);
      r.number_end = r.position;
      if (!digits.mantissa_run(from, p, r.place == Place::fraction)) r.place = Place::done;
    } else {
      step(r, FoldedChar{b, 1}, digits);
    }
  }
}

// Counts beyond any text that can be read are held here, as the whole-text scan holds them; the
// result is decided all the same.
constexpr std::uint64_t kCountCap = std::uint64_t{1} << 40;

// What ScanStream keeps, as the grammar hands it over.
struct NumberDigits {
  ScanStream::Digits& d;

  bool mantissa(unsigned digit, bool after_point) noexcept {
    if (d.count == 0 && digit == 0) {  // not significant
      if (after_point) ++d.leading_zeros;
      return true;
    }
    if (d.count < 25) d.collected[d.count++] = static_cast<char>('0' + digit);
    if (!after_point) ++d.before_point;
    return true;
  }
  // A run of ASCII digits: what mantissa() would do with each.
  bool mantissa_run(const char* p, const char* end, bool after_point) noexcept {
    if (d.count == 0) {  // zeros before the first significant digit
      const char* const from = p;
      while (p != end && *p == '0') ++p;
      if (after_point) d.leading_zeros += static_cast<std::uint64_t>(p - from);
    }
    for (; p != end && d.count < 25; ++p) mantissa(static_cast<unsigned>(*p - '0'), after_point);
    if (!after_point) d.before_point += static_cast<std::uint64_t>(end - p);  // only counted
    return true;
  }
  bool exponent(unsigned digit) noexcept {
    d.exponent = d.exponent * 10 + static_cast<std::int32_t>(digit);
    if (d.exponent <= exponent_held - 1) return true;
    d.exponent = exponent_held;  // the remaining digits change nothing
    return false;
  }
};

// What ExactScanStream keeps: scan_exact_decimal's digits and counts.
struct ExactDigits {
  ExactScanStream::Digits& d;

  bool mantissa(unsigned digit, bool after_point) noexcept {
    ExactDecimal& kept = d.kept;
    if (after_point) ++d.after_point;
    if (digit == 0) {
      if (kept.count != 0) ++d.pending_zeros;
      return true;
    }
    if (d.pending_zeros + kept.count >= exact_digits_max) {
      kept.status = ExactStatus::too_many_digits;  // the scan stops here
      return false;
    }
    for (; d.pending_zeros != 0; --d.pending_zeros) kept.digits[kept.count++] = '0';
    kept.digits[kept.count++] = static_cast<char>('0' + digit);
    return true;
  }
  bool mantissa_run(const char* p, const char* end, bool after_point) noexcept {
    if (after_point) d.after_point += static_cast<std::uint64_t>(end - p);
    for (; p != end; ++p) {
      if (*p == '0') {  // zeros in bulk: the long runs
        const char* const from = p;
        while (p + 1 != end && p[1] == '0') ++p;
        if (d.kept.count != 0) d.pending_zeros += static_cast<std::uint64_t>(p - from + 1);
        continue;
      }
      if (!mantissa(static_cast<unsigned>(*p - '0'), false)) return false;
    }
    return true;
  }
  bool exponent(unsigned digit) noexcept {
    if (!d.out_of_range) {
      d.exponent = d.exponent * 10 + static_cast<std::int64_t>(digit);
      d.out_of_range = d.exponent > exact_exponent_max;
    }
    return true;
  }
};

// Writes a signed decimal number at `at`, before `end`; returns where it ends.
char* put_integer(char* at, char* end, std::int64_t value) noexcept {
  return std::to_chars(at, end, value).ptr;
}

}  // namespace

void ScanStream::feed(std::string_view bytes) noexcept {
  NumberDigits digits{digits_};
  feed_bytes(reader_, bytes, digits);
}

ScanResult ScanStream::result() const noexcept {
  if (!reader_.any_digit) return ScanResult{};
  ScanResult r;
  if (digits_.count != 0) {
    // N, with the 25th digit's rounding and the trailing zeros, from the collected digits alone
    // (read as a whole number: X = the digits not kept in N); then the point and the exponent.
    r = scan_number(std::string_view(digits_.collected, digits_.count));
    const std::uint64_t before =
        digits_.before_point < kCountCap ? digits_.before_point : kCountCap;
    const std::uint64_t zeros =
        digits_.leading_zeros < kCountCap ? digits_.leading_zeros : kCountCap;
    const std::int64_t exponent =
        reader_.exponent_digit ? (reader_.exponent_negative ? -digits_.exponent : digits_.exponent)
                               : 0;
    r.x += static_cast<std::int64_t>(before) - static_cast<std::int64_t>(zeros) -
           static_cast<std::int64_t>(digits_.count) + exponent;
  }
  r.has_digits = true;
  r.negative = reader_.negative;
  return r;
}

ShortNumberText ScanStream::short_text() const noexcept {
  ShortNumberText out;
  const ScanResult r = result();
  if (!r.has_digits) return out;
  char* p = out.text;
  char* const end = out.text + ShortNumberText::capacity;
  if (r.negative) *p++ = '-';
  if (r.n_high == 0 && r.n_low == 0) {
    *p++ = '0';
  } else if (r.x > exponent_held - 1 || r.x < -(exponent_held - 1)) {
    // Infinity or zero, whatever the digits.
    *p++ = '1';
    *p++ = 'e';
    p = put_integer(p, end, r.x > 0 ? exponent_held : -exponent_held);
  } else {
    // With a rounding 25th digit, the 25 digits as they are: read as a whole number they give N
    // and X = 1. Otherwise N's own digits, the first 24 without their trailing zeros: X = 0.
    const bool raise = digits_.count == 25 && digits_.collected[24] >= '5';
    std::size_t n = raise ? 25 : (digits_.count < 24 ? digits_.count : 24);
    while (!raise && digits_.collected[n - 1] == '0') --n;
    for (std::size_t i = 0; i < n; ++i) *p++ = digits_.collected[i];
    // |exponent| <= 5201, which the scan reads exactly.
    const std::int64_t exponent = r.x - (raise ? 1 : 0);
    if (exponent != 0) {
      *p++ = 'e';
      p = put_integer(p, end, exponent);
    }
  }
  *p = '\0';
  out.length = static_cast<std::size_t>(p - out.text);
  return out;
}

void ExactScanStream::feed(std::string_view bytes) noexcept {
  ExactDigits digits{digits_};
  feed_bytes(reader_, bytes, digits);
}

ExactDecimal ExactScanStream::result() const noexcept {
  ExactDecimal r = digits_.kept;
  if (r.status == ExactStatus::too_many_digits) {
    r.has_digits = true;
    r.negative = reader_.negative;
    return r;
  }
  if (!reader_.any_digit) return ExactDecimal{};
  r.has_digits = true;
  r.negative = reader_.negative;
  r.end = static_cast<std::size_t>(reader_.number_end);
  if (r.count == 0) return r;  // all zeros: zero, whatever the exponent
  if (reader_.exponent_digit && digits_.out_of_range) {
    r.status = ExactStatus::exponent_out_of_range;
    return r;
  }
  const std::int64_t exponent =
      reader_.exponent_digit ? (reader_.exponent_negative ? -digits_.exponent : digits_.exponent)
                             : 0;
  r.exponent = static_cast<std::int64_t>(digits_.pending_zeros) -
               static_cast<std::int64_t>(digits_.after_point) + exponent;
  return r;
}

}  // namespace numtext
