#include "numtext/number_to_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "arith/uint128.h"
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

// The eight decimal digits of v < 10^8 as the ASCII bytes of a word, digit k in byte k (from the
// lowest): the two halves of four digits, then of two, then single digits, each split by one
// multiplication that divides every lane of the word at once (lanes of 32, then of 16 bits).
constexpr std::uint64_t eight_digits(std::uint32_t v) noexcept {
  std::uint64_t x = std::uint64_t{v / 10000} | (std::uint64_t{v % 10000} << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;  // lane / 100
  x = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;  // lane / 10
  return (tens | ((x - tens * 10) << 8)) | 0x3030303030303030u;
}

// The low `count` bytes (0 to 16) of a 128-bit word set.
constexpr arith::Uint128 all_ones(~std::uint64_t{0}, ~std::uint64_t{0});
constexpr arith::Uint128 low_bytes(int count) noexcept {
  return count >= 16
             ? all_ones
             : (arith::Uint128(1) << (8 * static_cast<unsigned>(count))) - arith::Uint128(1);
}

// The eight bytes of a word at out, byte k from its k-th lowest.
void store_word(char* out, std::uint64_t word) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &word, 8);
  } else {
    for (int k = 0; k < 8; ++k) out[k] = static_cast<char>(word >> (8 * k));
  }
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

// format_decimal a digit at a time, for the forms that the quick way leaves (n has at most 13
// significant digits here).
std::size_t format_decimal_bytewise(bool negative, std::uint64_t n, int x, char* out) noexcept {
  while (n % 10 == 0) {
    n /= 10;
    ++x;
  }
  char digits[13];
  int count = 0;
  for (std::uint64_t rest = n; rest != 0; rest /= 10) ++count;
  for (std::uint64_t rest = n, k = static_cast<std::uint64_t>(count); k-- > 0; rest /= 10) {
    digits[k] = static_cast<char>('0' + rest % 10);
  }
  for (int k = count; k < 13; ++k) digits[k] = '0';
  return write_general(out, negative, digits, 13, count + x);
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
  // n's 16 digits (leading zeros included) in two words, the first digit in the lowest byte of
  // the first. The Text is made from them in registers by shifts and masks, with no branch on
  // the digits' count, and stored once: bytes stored and soon loaded again in other widths
  // would wait for each other.
  const std::uint64_t head = eight_digits(static_cast<std::uint32_t>(n / ten_pow_8));
  const std::uint64_t tail = eight_digits(static_cast<std::uint32_t>(n % ten_pow_8));
  constexpr std::uint64_t zeros = 0x3030303030303030u;
  const int leading =
      head != zeros ? std::countr_zero(head - zeros) / 8 : 8 + std::countr_zero(tail - zeros) / 8;
  const int trailing =
      tail != zeros ? std::countl_zero(tail - zeros) / 8 : 8 + std::countl_zero(head - zeros) / 8;
  const int count = 16 - leading - trailing;  // significant digits, trailing zeros trimmed
  const int point = 16 - leading + x;         // the magnitude is 0.digits × 10^point
  if (count > 13) return format_decimal_beyond(negative, n, x, out);
  if (point - 1 < -4 || point - 1 >= 13 || (point <= 0 && 2 - point + count > 16)) {
    return format_decimal_bytewise(negative, n, x, out);  // exponent form, or "0.000" and many
  }
  if (leading >= 8 && point <= 0 && 2 - point + count <= 8) {
    // "0.", -point zeros and the digits within one word, as the rate fractions of the usual
    // rates are: the digits all in tail, the same layout as the last case below in 64 bits.
    const auto low_mask = [](int bytes) noexcept {
      return (std::uint64_t{1} << (8 * static_cast<unsigned>(bytes))) - 1;
    };
    const std::uint64_t digits =
        (tail >> (8 * static_cast<unsigned>(leading - 8))) & low_mask(count);
    const std::uint64_t text = ((zeros & low_mask(2 - point)) - 0x0200) |
                               (digits << (8 * static_cast<unsigned>(2 - point)));
    const int length = 2 - point + count;
    char* p = out;
    if (negative) *p++ = '-';
    store_word(p, text);
    p[length] = '\0';
    return static_cast<std::size_t>(p + length - out);
  }
  using arith::Uint128;
  // The significant digits from the lowest byte on, zero bytes after them.
  const Uint128 digits =
      (Uint128(tail, head) >> (8 * static_cast<unsigned>(leading))) & low_bytes(count);
  const Uint128 all_zeros(zeros, zeros);
  Uint128 text;
  int length = 0;
  if (point >= count) {  // a whole number: its digits, then zeros up to the point
    text = digits | (all_zeros & low_bytes(point) & (all_ones - low_bytes(count)));
    length = point;
  } else if (point > 0) {  // digits, ".", digits
    const Uint128 before = digits & low_bytes(point);
    text = before | (Uint128('.') << (8 * static_cast<unsigned>(point))) | ((digits - before) << 8);
    length = count + 1;
  } else {  // "0.", -point zeros, the digits
    text = ((all_zeros & low_bytes(2 - point)) - Uint128(0x0200)) |
           (digits << (8 * static_cast<unsigned>(2 - point)));
    length = 2 - point + count;
  }
  char* p = out;
  if (negative) *p++ = '-';
  store_word(p, text.low());
  store_word(p + 8, text.high());
  p[length] = '\0';
  return static_cast<std::size_t>(p + length - out);
}

std::size_t format_hundredths(bool negative, std::uint64_t h, char* out) noexcept {
  if (h == 0) return copy_out(out, "0", 1);  // -0 too
  if (h >= ten_pow_13) return format_decimal(negative, h, -2, out);
  // Below 10^13 the Text is in fixed form: at least 0.01, and at most 13 digits. The whole part
  // q < 10^11 is its digits without leading zeros ("0" for none); the digits of each group of
  // eight come from eight_digits, their leading zeros shifted out (at most seven: bit 56 set
  // below stops the count at the last byte). Each store may write beyond what it keeps; the
  // next store or the terminating zero covers it, within the max_text_length + 1 bytes of out.
  constexpr std::uint64_t zeros = 0x3030303030303030u;
  const auto leading_zero_bits = [](std::uint64_t word) noexcept {
    return static_cast<unsigned>(std::countr_zero((word - zeros) | (std::uint64_t{1} << 56))) & ~7u;
  };
  const std::uint64_t q = h / 100;
  const auto r = static_cast<std::uint32_t>(h - q * 100);
  char* p = out;
  *p = '-';
  p += negative ? 1 : 0;
  std::uint64_t group = q;  // the last eight digits, or fewer
  if (q >= ten_pow_8) {
    const std::uint64_t high = eight_digits(static_cast<std::uint32_t>(q / ten_pow_8));
    const unsigned skipped = leading_zero_bits(high);
    store_word(p, high >> skipped);
    p += 8 - skipped / 8;
    group = q % ten_pow_8;
    store_word(p, eight_digits(static_cast<std::uint32_t>(group)));
    p += 8;
  } else {
    const std::uint64_t word = eight_digits(static_cast<std::uint32_t>(group));
    const unsigned skipped = leading_zero_bits(word);
    store_word(p, word >> skipped);
    p += 8 - skipped / 8;
  }
  // ".", the tenths and the hundredths; the zero after the last digit that is kept.
  p[0] = '.';
  std::memcpy(p + 1, digit_pairs + 2 * r, 2);
  p += r == 0 ? 0 : (r % 10 == 0 ? 2 : 3);
  *p = '\0';
  return static_cast<std::size_t>(p - out);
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
