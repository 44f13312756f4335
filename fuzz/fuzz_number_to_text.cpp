// libFuzzer target for number_to_text: 8 bytes as a double's bits.
//
// Checks that every Number gives a Text of the format's grammar, that the allocating and the
// buffer variants agree with each other and with the intermediate, and that a finite Number's
// Text read back with to_number gives the same Text again, that is the Number read back agrees
// with the original to the 13 significant digits shown.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numtext/detail/digits.h"
#include "numtext/number_to_text.h"
#include "numtext/text.h"
#include "numtext/to_number.h"

namespace {

using numtext::detail::is_digit;

// Fixed:    -? (0 | [1-9][0-9]*) (. [0-9]*[1-9])?        with X from -4 to 12
// Exponent: -? [1-9] (. [0-9]*[1-9])? e [+-] [0-9]{3}    with X below -4 or 13 and above
// At most 13 significant digits.
bool finite_text_conforms(const char* text, std::size_t length) {
  const char* p = text;
  const char* end = text + length;
  if (p < end && *p == '-') ++p;
  if (p == end || !is_digit(*p)) return false;
  const char* whole = p;
  while (p < end && is_digit(*p)) ++p;
  const std::size_t whole_length = static_cast<std::size_t>(p - whole);
  if (whole_length > 1 && whole[0] == '0') return false;
  std::size_t fraction_length = 0;
  std::size_t fraction_zeros = 0;  // leading zeros of the fraction
  if (p < end && *p == '.') {
    ++p;
    const char* fraction = p;
    while (p < end && is_digit(*p)) ++p;
    fraction_length = static_cast<std::size_t>(p - fraction);
    if (fraction_length == 0 || p[-1] == '0') return false;  // never ends in "." or "0"
    while (fraction_zeros < fraction_length && fraction[fraction_zeros] == '0') ++fraction_zeros;
  }
  const bool zero_whole = whole_length == 1 && whole[0] == '0';
  const std::size_t significant =
      zero_whole ? fraction_length - fraction_zeros : whole_length + fraction_length;
  if (significant > 13) return false;
  if (p == end) {  // fixed form
    if (zero_whole) return fraction_length == 0 ? length == 1 : fraction_zeros <= 3;
    return whole_length <= 13;
  }
  if (*p++ != 'e' || whole_length != 1 || zero_whole) return false;
  if (end - p != 4 || (p[0] != '+' && p[0] != '-')) return false;
  if (!is_digit(p[1]) || !is_digit(p[2]) || !is_digit(p[3])) return false;
  const int x = (p[0] == '-' ? -1 : 1) * ((p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0'));
  return x < -4 || x >= 13;
}

bool special_text(const char* text) {
  static const char* const texts[] = {"1.#INF", "-1.#INF", "-1.#IND", "1.#QNAN", "-1.#QNAN"};
  for (const char* t : texts)
    if (std::strcmp(text, t) == 0) return true;
  return false;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != 8) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, 8);
  const double number = std::bit_cast<double>(bits);

  char buffer[numtext::max_text_length + 1];
  std::memset(buffer, 0x55, sizeof buffer);
  const std::size_t length = numtext::format_number(number, buffer);
  check(length >= 1 && length <= numtext::max_text_length && buffer[length] == '\0');
  check(std::strlen(buffer) == length);

  char* text = numtext::number_to_text(number);
  check(std::strcmp(text, buffer) == 0);
  numtext::release_text(text);

  const bool finite = (bits & 0x7ff0000000000000u) != 0x7ff0000000000000u;
  if (!finite) {
    check(special_text(buffer));
    return 0;
  }
  check(finite_text_conforms(buffer, length));

  const numtext::DecimalForm form = numtext::decimal_form(number);
  const std::size_t digits = std::strlen(form.digits);
  check(digits >= 1 && digits <= 17 && form.point >= -323 && form.point <= 309);
  check((buffer[0] == '-') == form.negative);

  // The Text read back shows the same 13 digits: it is a fixed point of the round trip.
  char again[numtext::max_text_length + 1];
  numtext::format_number(numtext::to_number(buffer), again);
  check(std::strcmp(again, buffer) == 0);
  return 0;
}
