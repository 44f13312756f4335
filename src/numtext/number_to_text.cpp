#include "numtext/number_to_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "numtext/decimal_digits.h"
#include "numtext/text.h"

namespace numtext {
namespace {

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{0x7ff} << 52;  // the smallest non-finite
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 51;

constexpr std::uint64_t ten_pow_8 = 100000000u;
constexpr std::uint64_t ten_pow_12 = 1000000000000u;
constexpr std::uint64_t ten_pow_13 = 10000000000000u;
constexpr std::uint64_t ten_pow_16 = 10000000000000000u;
constexpr std::uint64_t ten_pow_17 = 100000000000000000u;

// The 17-digit intermediate as one integer in [10^16, 10^17), its trailing zeros kept.
struct Intermediate {
  std::uint64_t digits;
  int point;
};

// `magnitude`: the bits of a finite nonzero Number without its sign.
Intermediate intermediate_of(std::uint64_t magnitude) noexcept {
  const int biased = static_cast<int>(magnitude >> 52);
  std::uint64_t significand = magnitude & fraction_mask;
  int exponent = -1074;  // subnormal
  if (biased != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  const TruncatedDigits cut = truncated_digits(significand, exponent);
  Intermediate result{cut.digits / 10, cut.point};
  if (cut.digits % 10 >= 5 && ++result.digits == ten_pow_17) {
    result.digits = ten_pow_16;  // 99…9 carried past d1: "1", one place up
    ++result.point;
  }
  return result;
}

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the last `count` decimal digits of value, leading zeros included, to out[0..count).
void write_digits(char* out, std::uint32_t value, int count) noexcept {
  char* p = out + count;
  for (; count >= 2; count -= 2) {
    p -= 2;
    std::memcpy(p, digit_pairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) *--p = static_cast<char>('0' + value % 10);
}

std::size_t copy_out(char* out, const char* text, std::size_t length) noexcept {
  std::memcpy(out, text, length + 1);
  return length;
}

std::size_t write_not_finite(std::uint64_t bits, char* out) noexcept {
  const bool negative = (bits & sign_bit) != 0;
  std::uint64_t fraction = bits & fraction_mask;
  if (fraction == 0) return negative ? copy_out(out, "-1.#INF", 7) : copy_out(out, "1.#INF", 6);
  fraction |= quiet_bit;  // a signalling NaN is treated as its quiet twin
  if (negative && fraction == quiet_bit) return copy_out(out, "-1.#IND", 7);
  return negative ? copy_out(out, "-1.#QNAN", 8) : copy_out(out, "1.#QNAN", 7);
}

}  // namespace

DecimalForm decimal_form(double number) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(number);
  const std::uint64_t magnitude = bits & ~sign_bit;
  DecimalForm form{};
  if (magnitude >= infinity_bits) {
    form.negative = (bits & sign_bit) != 0;
    return form;
  }
  if (magnitude == 0) {
    form.digits[0] = '0';
    return form;
  }
  const Intermediate intermediate = intermediate_of(magnitude);
  form.negative = (bits & sign_bit) != 0;
  form.point = intermediate.point;
  write_digits(form.digits, static_cast<std::uint32_t>(intermediate.digits / ten_pow_8), 9);
  write_digits(form.digits + 9, static_cast<std::uint32_t>(intermediate.digits % ten_pow_8), 8);
  int length = 17;
  while (form.digits[length - 1] == '0') --length;  // d1 is never "0"
  form.digits[length] = '\0';
  return form;
}

std::size_t format_number(double number, char* out) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(number);
  const std::uint64_t magnitude = bits & ~sign_bit;
  if (magnitude >= infinity_bits) return write_not_finite(bits, out);
  if (magnitude == 0) return copy_out(out, "0", 1);  // -0 too

  // 13 digits from the intermediate, its 14th digit alone deciding the rounding.
  const Intermediate intermediate = intermediate_of(magnitude);
  std::uint64_t leading = intermediate.digits / 10000;
  int point = intermediate.point;
  if ((intermediate.digits / 1000) % 10 >= 5 && ++leading == ten_pow_13) {
    leading = ten_pow_12;
    ++point;
  }
  char digits[13];
  write_digits(digits, static_cast<std::uint32_t>(leading / ten_pow_8), 5);
  write_digits(digits + 5, static_cast<std::uint32_t>(leading % ten_pow_8), 8);
  int kept = 13;  // the digits left once trailing zeros are trimmed; digits[0] is never "0"
  while (digits[kept - 1] == '0') --kept;

  char* p = out;
  if ((bits & sign_bit) != 0) *p++ = '-';
  const int x = point - 1;  // the power of ten of the first digit
  if (x < -4 || x >= 13) {
    *p++ = digits[0];
    if (kept > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(kept - 1));
      p += kept - 1;
    }
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    write_digits(p, static_cast<std::uint32_t>(x < 0 ? -x : x), 3);  // never above 324
    p += 3;
  } else if (point >= 1) {
    std::memcpy(p, digits, static_cast<std::size_t>(point));  // an integer keeps its zeros
    p += point;
    if (kept > point) {
      *p++ = '.';
      std::memcpy(p, digits + point, static_cast<std::size_t>(kept - point));
      p += kept - point;
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = point; i < 0; ++i) *p++ = '0';
    std::memcpy(p, digits, static_cast<std::size_t>(kept));
    p += kept;
  }
  *p = '\0';
  return static_cast<std::size_t>(p - out);
}

char* number_to_text(double number) noexcept {
  char buffer[max_text_length + 1];
  const std::size_t length = format_number(number, buffer);
  return copy_text(buffer, length);
}

}  // namespace numtext
