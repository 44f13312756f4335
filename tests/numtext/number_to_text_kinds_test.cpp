// The other kinds of value that number_to_text's conversion serves: 8-, 16-, 32- and 64-bit
// integers in decimal, floats with 6 significant digits. Floats are given by their bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bits.h"
#include "general_text_model.h"
#include "numtext/number_to_text.h"
#include "numtext/text.h"
#include "numtext/to_number.h"

namespace {

using numtext::max_text_length;

using test_support::float_from_bits;

// The Text a ..._to_text function returns, released; it must equal what format_... writes.
template <typename Value>
std::string checked_text(char* (*to_text)(Value) noexcept,
                         std::size_t (*format)(Value, char*) noexcept, Value value) {
  char buffer[max_text_length + 1];
  const std::size_t length = format(value, buffer);
  EXPECT_EQ(length, std::strlen(buffer));
  char* text = to_text(value);
  const std::string result = text;
  numtext::release_text(text);
  EXPECT_EQ(result, buffer);
  return result;
}

// ---- Integers ----

TEST(IntegerToText, Uint8) {
  const struct {
    std::uint8_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {100, "100"}, {255, "255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(checked_text(numtext::uint8_to_text, numtext::format_uint8, c.value), c.text);
  }
}

TEST(IntegerToText, Int16) {
  const struct {
    std::int16_t value;
    const char* text;
  } cases[] = {{0, "0"}, {-1, "-1"}, {-32768, "-32768"}, {32767, "32767"}, {-100, "-100"}};
  for (const auto& c : cases) {
    EXPECT_EQ(checked_text(numtext::int16_to_text, numtext::format_int16, c.value), c.text);
  }
}

TEST(IntegerToText, Int32) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {INT32_MIN, "-2147483648"},
               {INT32_MAX, "2147483647"},
               {-2147483647, "-2147483647"},
               {1000000000, "1000000000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(checked_text(numtext::int32_to_text, numtext::format_int32, c.value), c.text);
  }
}

TEST(IntegerToText, Int64) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {-1, "-1"},
               {INT64_MIN, "-9223372036854775808"},  // 20 bytes: max_text_length
               {INT64_MAX, "9223372036854775807"},
               {INT64_MIN + 1, "-9223372036854775807"},
               {1000000000000000000, "1000000000000000000"},
               {-9007199254740993, "-9007199254740993"}};  // no rounding through a double
  for (const auto& c : cases) {
    EXPECT_EQ(checked_text(numtext::int64_to_text, numtext::format_int64, c.value), c.text);
  }
}

TEST(IntegerToText, Int64AgreesWithToStringOnRandomValues) {
  std::mt19937_64 random(64);
  for (int i = 0; i < 100000; ++i) {
    // Every magnitude below 2^63: 63 random bits shifted down by 0 to 62 places.
    const auto value = static_cast<std::int64_t>(random() >> (random() % 63 + 1));
    const std::int64_t signed_value = (i % 2 == 0) ? value : -value;
    char buffer[max_text_length + 1];
    numtext::format_int64(signed_value, buffer);
    ASSERT_EQ(std::string(buffer), std::to_string(signed_value));
  }
}

// ---- Floats ----

struct FloatCase {
  const char* what;
  std::uint32_t bits;
  const char* text;
};

// Each text worked out from the float's exact value: its first 6 digits, one up when the 7th
// is 5 or more, then the layout of the Number form with 6 in place of 13.
constexpr FloatCase float_cases[] = {
    {"+0", 0x00000000, "0"},
    {"-0", 0x80000000, "0"},
    {"1", 0x3F800000, "1"},
    {"-2.5", 0xC0200000, "-2.5"},
    {"0.1f, exactly 0.100000001490116…", 0x3DCCCCCD, "0.1"},
    {"1/3, exactly 0.333333343267…", 0x3EAAAAAB, "0.333333"},
    {"pi, exactly 3.14159274101…", 0x40490FDB, "3.14159"},
    {"100000", 0x47C35000, "100000"},
    {"123456.5: an exact half at the 7th digit goes up", 0x47F12040, "123457"},
    {"99999.953125: rounds up to 100000, still fixed", 0x47C34FFA, "100000"},
    {"999999.5: the carry moves it into the exponent form", 0x497423F8, "1e+006"},
    {"1000000", 0x49742400, "1e+006"},
    {"1234565: exact, a half at the 7th digit", 0x4996B428, "1.23457e+006"},
    {"16777216 = 2^24", 0x4B800000, "1.67772e+007"},
    {"FLT_MAX, exactly 340282346638528859811704183484516925440", 0x7F7FFFFF, "3.40282e+038"},
    {"-FLT_MAX", 0xFF7FFFFF, "-3.40282e+038"},
    {"smallest normal, 1.17549435082…e-38", 0x00800000, "1.17549e-038"},
    {"smallest subnormal 2^-149, 1.40129846432…e-45", 0x00000001, "1.4013e-045"},
    {"-smallest subnormal", 0x80000001, "-1.4013e-045"},
    {"0.000123456f, exactly 0.000123456004075…", 0x390173F8, "0.000123456"},
    {"0.0001f, exactly 0.0000999999997473…: rounds out of the exponent form", 0x38D1B717, "0.0001"},
    {"0.00001f, exactly 0.00000999999974737…", 0x3727C5AC, "1e-005"},
    {"exactly 0.0000999999465420842…", 0x38D1B710, "9.99999e-005"},
    // Infinities and NaNs: the texts of the Number the float widens to.
    {"+inf", 0x7F800000, "1.#INF"},
    {"-inf", 0xFF800000, "-1.#INF"},
    {"default NaN, widened to FFF8000000000000", 0xFFC00000, "-1.#IND"},
    {"default NaN with the sign clear", 0x7FC00000, "1.#QNAN"},
    {"quiet NaN with a payload", 0xFFC00001, "-1.#QNAN"},
    {"all fraction bits", 0x7FFFFFFF, "1.#QNAN"},
    {"signalling, comes back quiet", 0x7F800001, "1.#QNAN"},
    {"signalling, negative", 0xFF800001, "-1.#QNAN"},
    {"signalling, quiet twin FFE00000 is no default NaN", 0xFFA00000, "-1.#QNAN"},
};

TEST(FloatToText, Cases) {
  for (const FloatCase& c : float_cases) {
    EXPECT_EQ(checked_text(numtext::float_to_text, numtext::format_float, float_from_bits(c.bits)),
              c.text)
        << c.what << std::hex << " (" << c.bits << ")";
  }
}

// A float NaN's text is that of the Number to_number widens it to (quiet, fraction on top).
TEST(FloatToText, NaNsReadAsTheirWidenedNumbers) {
  std::mt19937 random(32);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t bits = 0x7F800001u | (random() & 0x807FFFFFu);  // never the infinity
    const float value = float_from_bits(bits);
    char as_float[max_text_length + 1];
    char as_number[max_text_length + 1];
    numtext::format_float(value, as_float);
    numtext::format_number(numtext::to_number(value), as_number);
    ASSERT_STREQ(as_float, as_number) << std::hex << bits;
  }
}

#if defined(__GLIBC__)
// The C library's exact digits: "%.119e" of the widened value shows every digit of every float
// (2^-149 has 105), so the 6-digit rounding can be redone on them, halves away from zero.
std::string model_float_text(float value) {
  char exact[160];
  std::snprintf(exact, sizeof exact, "%.119e", static_cast<double>(value));
  const bool negative = exact[0] == '-';
  const char* p = exact + (negative ? 1 : 0);
  std::string digits;
  digits += p[0];
  digits.append(p + 2, 119);
  const char* e = std::strchr(p, 'e');
  return numtext_tests::model_general_text(negative, digits, std::atoi(e + 1), 6);
}

TEST(FloatToText, AgreesWithExactDigitsOnRandomFloats) {
  std::mt19937 random(2024);
  for (int i = 0; i < 200000; ++i) {
    auto bits = static_cast<std::uint32_t>(random());
    if (i % 4 == 0) bits &= 0x807FFFFFu;  // subnormals too
    // Whole numbers from 2^23 to 2^24, with their exact halves at the 7th digit.
    if (i % 4 == 1) bits = 0x4B000000u + (random() % 0x800000u);
    if ((bits & 0x7F800000u) == 0x7F800000u || (bits & 0x7FFFFFFFu) == 0) continue;
    const float value = float_from_bits(bits);
    char buffer[max_text_length + 1];
    numtext::format_float(value, buffer);
    ASSERT_EQ(std::string(buffer), model_float_text(value)) << std::hex << bits;
  }
}
#endif

}  // namespace
