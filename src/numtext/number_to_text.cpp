#include "numtext/number_to_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "numtext/detail/decimal_digits.h"
#include "numtext/text.h"
#include "numtext/to_number.h"

namespace numtext {
namespace {

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = std::uint64_t{0x7ff} << 52;  // the smallest non-finite
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 51;
constexpr std::uint32_t float_sign_bit = std::uint32_t{1} << 31;
constexpr std::uint32_t float_infinity_bits = std::uint32_t{0xff} << 23;
constexpr std::uint32_t float_fraction_mask = (std::uint32_t{1} << 23) - 1;

constexpr std::uint32_t ten_pow_5 = 100000u;
constexpr std::uint32_t ten_pow_6 = 1000000u;
constexpr std::uint64_t ten_pow_8 = 100000000u;
constexpr std::uint64_t ten_pow_11 = 100000000000u;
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

// The eight decimal digits of v < 10^8 into out[0..8): the two halves of four digits, then of
// two, then single digits, each split by one multiplication that divides every lane of a word
// at once (lanes of 32, then of 16 bits).
void store_eight_digits(char* out, std::uint32_t v) noexcept {
  std::uint64_t x = std::uint64_t{v / 10000} | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;  // lane / 100
  x = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;  // lane / 10
  x = (tens | ((x - tens * 10) << 8)) | 0x3030303030303030u;           // digit k in byte k
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &x, 8);
  } else {
    for (int k = 0; k < 8; ++k) out[k] = static_cast<char>(x >> (8 * k));
  }
}

// The digits of 16 that are not '0', as the bits of a word's bytes in the order of the text.
std::uint64_t nonzero_digits(const char* eight) noexcept {
  std::uint64_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, eight, 8);
  } else {
    for (int k = 0; k < 8; ++k) x |= std::uint64_t{static_cast<unsigned char>(eight[k])} << (8 * k);
  }
  return x - 0x3030303030303030u;  // each byte its digit's value, digit k in byte k
}
// How many of the 16 digits at `sixteen` (not all '0') are '0' before the first other digit,
// and after the last.
int leading_zeros_of_sixteen(const char* sixteen) noexcept {
  const std::uint64_t first = nonzero_digits(sixteen);
  return first != 0 ? std::countr_zero(first) / 8
                    : 8 + std::countr_zero(nonzero_digits(sixteen + 8)) / 8;
}
int trailing_zeros_of_sixteen(const char* sixteen) noexcept {
  const std::uint64_t last = nonzero_digits(sixteen + 8);
  return last != 0 ? std::countl_zero(last) / 8 : 8 + std::countl_zero(nonzero_digits(sixteen)) / 8;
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

// Lays out a Text from `significant` digits (digits[0] not "0") whose first stands at 10^(point
// - 1): fixed form for X = point - 1 from -4 to significant - 1, else exponent form; trailing
// zeros after the "." trimmed.
std::size_t write_general(char* out, bool negative, const char* digits, int significant,
                          int point) noexcept {
  int kept = significant;  // the digits left once trailing zeros are trimmed
  while (digits[kept - 1] == '0') --kept;

  char* p = out;
  if (negative) *p++ = '-';
  const int x = point - 1;  // the power of ten of the first digit
  if (x < -4 || x >= significant) {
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

// A whole number in decimal, "-" in front when negative.
std::size_t write_decimal(char* out, bool negative, std::uint64_t magnitude) noexcept {
  char digits[20];  // 2^64 - 1 has 20
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char* p = out;
  if (negative) *p++ = '-';
  const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(p, first, count);
  p[count] = '\0';
  return static_cast<std::size_t>(p - out) + count;
}

// The Text that `format` writes for value, as a new Text of exactly its length.
template <typename Value>
char* new_text(std::size_t (*format)(Value, char*) noexcept, Value value) noexcept {
  char buffer[max_text_length + 1];
  const std::size_t length = format(value, buffer);
  return copy_text(buffer, length);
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
  return write_general(out, (bits & sign_bit) != 0, digits, 13, point);
}

namespace {

// A decimal that has more than 13 significant digits, or lies beyond the exponents that its form
// handles: the Text of its Number.
[[gnu::noinline]] std::size_t format_decimal_beyond(bool negative, std::uint64_t n, int x,
                                                    char* out) noexcept {
  while (n % 10 == 0) {
    n /= 10;
    ++x;
  }
  if (n < ten_pow_13 && x >= -400 && x <= 400) return format_decimal(negative, n, x, out);
  return format_number(decimal_to_number(negative, n, x), out);
}

}  // namespace

std::size_t format_decimal(bool negative, std::uint64_t n, int x, char* out) noexcept {
  if (n == 0) return copy_out(out, "0", 1);
  if (n >= ten_pow_16 || x < -400 || x > 400) return format_decimal_beyond(negative, n, x, out);
  // n's 16 digits (leading zeros included) and 16 zeros after them. The Text is laid out in
  // `text` by copies of a fixed size, which need no call and no branch on the digits' count,
  // and its first 21 bytes go to out.
  char digits[32];
  store_eight_digits(digits, static_cast<std::uint32_t>(n / ten_pow_8));
  store_eight_digits(digits + 8, static_cast<std::uint32_t>(n % ten_pow_8));
  std::memcpy(digits + 16, "0000000000000000", 16);
  const int leading = leading_zeros_of_sixteen(digits);
  const int trailing = trailing_zeros_of_sixteen(digits);
  const int count = 16 - leading - trailing;  // significant digits, trailing zeros trimmed
  const int point = 16 - leading + x;         // the magnitude is 0.digits × 10^point
  if (count > 13) return format_decimal_beyond(negative, n, x, out);
  const char* const first = digits + leading;

  char text[64];
  char* const p = text + static_cast<int>(negative);
  text[0] = '-';
  int length = 0;
  if (point - 1 < -4 || point - 1 >= 13) {  // exponent form
    p[0] = first[0];
    p[1] = '.';
    std::memcpy(p + 2, first + 1, 16);
    char* q = p + (count > 1 ? count + 1 : 1);
    const int e = point - 1;
    q[0] = 'e';
    q[1] = e < 0 ? '-' : '+';
    write_digits(q + 2, static_cast<std::uint32_t>(e < 0 ? -e : e), 3);  // at most 420
    length = static_cast<int>(q + 5 - p);
  } else if (point >= count) {  // a whole number: the zeros after its digits are there already
    std::memcpy(p, first, 16);
    length = point;
  } else if (point > 0) {
    std::memcpy(p, first, 16);
    p[point] = '.';
    std::memcpy(p + point + 1, first + point, 16);
    length = count + 1;
  } else {  // "0.", -point zeros (at most three), the digits
    std::memcpy(p, "0.000", 5);
    std::memcpy(p + 2 - point, first, 16);
    length = 2 - point + count;
  }
  p[length] = '\0';
  std::memcpy(out, text, max_text_length + 1);
  return static_cast<std::size_t>(length) + static_cast<std::size_t>(negative);
}

std::size_t format_float(float value, char* out) noexcept {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits & float_sign_bit) != 0;
  const std::uint32_t magnitude = bits & ~float_sign_bit;
  if (magnitude >= float_infinity_bits) {
    // The double the floating-point unit widens it to: the same sign, the fraction at the top
    // of the double's; write_not_finite then treats a signalling NaN as its quiet twin.
    const std::uint64_t fraction = std::uint64_t{magnitude & float_fraction_mask} << 29;
    return write_not_finite((negative ? sign_bit : 0) | infinity_bits | fraction, out);
  }
  if (magnitude == 0) return copy_out(out, "0", 1);  // -0 too

  // 6 digits from the exact value: its first 6, one more when the 7th is 5 or above.
  const int biased = static_cast<int>(magnitude >> 23);
  std::uint64_t significand = magnitude & float_fraction_mask;
  int exponent = -149;  // subnormal
  if (biased != 0) {
    significand |= std::uint64_t{1} << 23;
    exponent = biased - 150;
  }
  const TruncatedDigits cut = truncated_digits(significand, exponent);
  auto leading = static_cast<std::uint32_t>(cut.digits / ten_pow_12);
  int point = cut.point;
  if ((cut.digits / ten_pow_11) % 10 >= 5 && ++leading == ten_pow_6) {
    leading = ten_pow_5;
    ++point;
  }
  char digits[6];
  write_digits(digits, leading, 6);
  return write_general(out, negative, digits, 6, point);
}

std::size_t format_uint8(std::uint8_t value, char* out) noexcept {
  return write_decimal(out, false, value);
}

std::size_t format_int16(std::int16_t value, char* out) noexcept {
  return format_int64(value, out);
}

std::size_t format_int32(std::int32_t value, char* out) noexcept {
  return format_int64(value, out);
}

std::size_t format_int64(std::int64_t value, char* out) noexcept {
  const auto bits = static_cast<std::uint64_t>(value);
  // The magnitude in unsigned arithmetic, so that -2^63 has one too.
  if (value < 0) return write_decimal(out, true, std::uint64_t{0} - bits);
  return write_decimal(out, false, bits);
}

char* number_to_text(double number) noexcept { return new_text(format_number, number); }
char* uint8_to_text(std::uint8_t value) noexcept { return new_text(format_uint8, value); }
char* int16_to_text(std::int16_t value) noexcept { return new_text(format_int16, value); }
char* int32_to_text(std::int32_t value) noexcept { return new_text(format_int32, value); }
char* int64_to_text(std::int64_t value) noexcept { return new_text(format_int64, value); }
char* float_to_text(float value) noexcept { return new_text(format_float, value); }

}  // namespace numtext
