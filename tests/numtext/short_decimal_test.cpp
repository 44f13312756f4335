// The Texts of short decimals and the Numbers they read back as: format_decimal against
// format_number on the decimal's Number and its neighbours, decimal_to_number against to_number
// on the decimal's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "bits.h"
#include "numtext/number_to_text.h"
#include "numtext/to_number.h"

namespace {

using test_support::bits;

std::string decimal_text(bool negative, std::uint64_t n, int x) {
  char out[numtext::max_text_length + 1];
  const std::size_t length = numtext::format_decimal(negative, n, x, out);
  EXPECT_EQ(length, std::string(out).size());
  return {out, length};
}

std::string number_text(double number) {
  char out[numtext::max_text_length + 1];
  return {out, numtext::format_number(number, out)};
}

struct DecimalCase {
  bool negative;
  std::uint64_t n;
  int x;
  const char* text;
};

constexpr DecimalCase decimal_cases[] = {
    {false, 503, -4, "0.0503"},
    {true, 153400, -4, "-15.34"},
    {false, 5, -7, "5e-007"},
    {false, 12, 12, "1.2e+013"},
    {false, 8, 2, "800"},
    {true, 0, 5, "0"},
    {false, 0, -3, "0"},
    {false, 1, -4, "0.0001"},  // the last fixed form below 1
    {false, 1, -5, "1e-005"},
    {true, 15, -6, "-1.5e-005"},
    {false, 9999999999999, 0, "9999999999999"},
    {false, 1, 12, "1000000000000"},  // the last fixed form above 1
    {false, 1, 13, "1e+013"},
    {false, 10, 12, "1e+013"},
    {false, 1000, -3, "1"},
    {false, 123, -1, "12.3"},
    {false, 1534, -2, "15.34"},
    {false, 1530, -2, "15.3"},
    {false, 1500, -2, "15"},
    {false, 1, -2, "0.01"},
    {true, 5, -1, "-0.5"},
    {false, 1234567890123, -13, "0.1234567890123"},
    {false, 1234567890123, -16, "0.0001234567890123"},  // 18 bytes: the longest fixed form
    {true, 1234567890123, -16, "-0.0001234567890123"},
    {false, 1234567890123, -17, "1.234567890123e-005"},
    {true, 1234567890123, 100, "-1.234567890123e+112"},
    {false, 1234567890123, -12, "1.234567890123"},
    {false, 1234567890123, -1, "123456789012.3"},
    {false, 1234567890123, 0, "1234567890123"},
    {false, 1234567890123, 1, "1.234567890123e+013"},
    {false, 1234567890123000, -3, "1234567890123"},  // trailing zeros aside, 13 digits
    {false, 5, 400, "5e+400"},
    {false, 5, -400, "5e-400"},
    {false, 1, 308, "1e+308"},
    // More than 13 significant digits: the Text of the Number.
    {false, 12345678901234, 0, "1.234567890123e+013"},
    {false, 12345678901235, -13, "1.234567890124"},
    {false, 18446744073709551615u, 0, "1.844674407371e+019"},
    {false, 1, 1000, "1.#INF"},
    {true, 1, 1000, "-1.#INF"},
    {false, 1, -1000, "0"},
};

TEST(FormatDecimal, Cases) {
  for (const DecimalCase& c : decimal_cases) {
    EXPECT_EQ(decimal_text(c.negative, c.n, c.x), c.text) << c.n << "e" << c.x;
  }
}

// The Texts that fit in one word of eight, "0." and the digits (the rate fractions of the
// usual rates), and those just beyond it, against the Text of the decimal's Number: n of 1 to 7
// significant digits, trailing zeros kept in n or moved into x, every place from 10^-5 to 1.
TEST(FormatDecimal, FractionsBelowOneInOneWord) {
  constexpr DecimalCase cases[] = {
      {false, 8, -2, "0.08"},          {true, 8, -2, "-0.08"},
      {false, 119, -3, "0.119"},       {false, 15905, -5, "0.15905"},
      {false, 123456, -6, "0.123456"}, {false, 1234567, -7, "0.1234567"},
      {false, 1, -4, "0.0001"},        {true, 12345, -8, "-0.00012345"},
      {false, 10000, -8, "0.0001"},    {false, 999999, -6, "0.999999"},
      {false, 1, -5, "1e-005"},        {false, 3, -1, "0.3"},
  };
  for (const DecimalCase& c : cases) {
    EXPECT_EQ(decimal_text(c.negative, c.n, c.x), c.text) << c.n << "e" << c.x;
  }
  std::mt19937_64 random(20270103);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 7);
    std::uint64_t n = 1 + random() % 9;
    for (int k = 1; k < digits; ++k) n = n * 10 + random() % 10;
    const int zeros = static_cast<int>(random() % 10);  // trailing zeros kept in n
    for (int k = 0; k < zeros; ++k) n *= 10;
    const int x = -digits - zeros - static_cast<int>(random() % 5);  // from 10^-5 to below 1
    const bool negative = (random() & 1) != 0;
    SCOPED_TRACE(std::to_string(n) + "e" + std::to_string(x));
    ASSERT_EQ(decimal_text(negative, n, x),
              number_text(numtext::decimal_to_number(negative, n, x)));
  }
}

std::string hundredths_text(bool negative, std::uint64_t h) {
  char out[numtext::max_text_length + 1];
  const std::size_t length = numtext::format_hundredths(negative, h, out);
  EXPECT_EQ(length, std::string(out).size());
  return {out, length};
}

// The hundredths of shown returns: every length of the whole part (0 to 11 digits, one group of
// eight and two), the tenths and hundredths kept or trimmed, the zeros of either sign, and the
// numbers from 10^13 on that go format_decimal's way.
TEST(FormatHundredths, Cases) {
  constexpr DecimalCase cases[] = {
      {false, 1534, -2, "15.34"},
      {true, 1530, -2, "-15.3"},
      {false, 1500, -2, "15"},
      {false, 5, -2, "0.05"},
      {true, 50, -2, "-0.5"},
      {false, 0, -2, "0"},
      {true, 0, -2, "0"},
      {false, 100, -2, "1"},
      {true, 1, -2, "-0.01"},
      {false, 9999999999, -2, "99999999.99"},
      {false, 10000000000, -2, "100000000"},
      {true, 10000000001, -2, "-100000000.01"},
      {false, 1234567890120, -2, "12345678901.2"},
      {true, 9999999999999, -2, "-99999999999.99"},
      {false, 10000000000000, -2, "100000000000"},
      {true, 12345678901234567, -2, "-1.234567890123e+014"},
      {false, 18446744073709551615u, -2, "1.844674407371e+017"},
  };
  for (const DecimalCase& c : cases) {
    EXPECT_EQ(hundredths_text(c.negative, c.n), c.text) << c.n;
    EXPECT_EQ(hundredths_text(c.negative, c.n), decimal_text(c.negative, c.n, -2)) << c.n;
  }
}

// format_decimal(negative, h, -2) for h of every length, and about the powers of ten.
TEST(FormatHundredths, IsFormatDecimalOfTheHundredths) {
  std::mt19937_64 random(20270102);
  for (int i = 0; i < 400000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 15);
    std::uint64_t h = 0;
    for (int k = 0; k < digits; ++k) h = h * 10 + random() % 10;
    const bool negative = (random() & 1) != 0;
    ASSERT_EQ(hundredths_text(negative, h), decimal_text(negative, h, -2)) << h;
  }
  for (std::uint64_t power = 1; power <= 100000000000000000u; power *= 10) {
    for (std::uint64_t h = power - (power > 3 ? 3 : power - 1); h <= power + 3; ++h) {
      ASSERT_EQ(hundredths_text(false, h), decimal_text(false, h, -2)) << h;
      ASSERT_EQ(hundredths_text(true, h), decimal_text(true, h, -2)) << h;
    }
  }
}

// The Text of every Number within 2^-50 of a short decimal, relatively, is the decimal's: the
// Number of the decimal and its neighbours up to two units away, for decimals of 1 to 13 digits
// at every place that a Number holds as a normal value.
TEST(FormatDecimal, IsTheTextOfTheNumbersAroundTheDecimal) {
  std::mt19937_64 random(20270101);
  for (int i = 0; i < 300000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 13);
    std::uint64_t n = 0;
    for (int k = 0; k < digits; ++k) n = n * 10 + random() % 10;
    // Between 10^-300 and 10^300, where the Numbers are normal.
    const int x = static_cast<int>(random() % static_cast<std::uint64_t>(600 - digits)) - 300;
    const bool negative = (random() & 1) != 0;
    if (n == 0) continue;
    const double number = numtext::decimal_to_number(negative, n, x);
    const std::string text = decimal_text(negative, n, x);
    SCOPED_TRACE(std::to_string(n) + "e" + std::to_string(x));
    ASSERT_EQ(text, number_text(number));
    double up = number, down = number;
    for (int step = 0; step < 2; ++step) {
      up = std::nextafter(up, negative ? -INFINITY : INFINITY);
      down = std::nextafter(down, 0.0);
      ASSERT_EQ(text, number_text(up));
      ASSERT_EQ(text, number_text(down));
    }
  }
}

// The Numbers of decimals are the Numbers of their texts: the plain text, the same with trailing
// zeros, and the Text format_decimal writes (which is what the window reads back).
TEST(DecimalToNumber, IsToNumberOfTheDecimalsTexts) {
  const struct {
    bool negative;
    std::uint64_t n;
    std::int64_t x;
    std::uint64_t expected;
  } cases[] = {
      {false, 0, 0, 0x0000000000000000},
      {true, 0, 7, 0x8000000000000000},  // "-0e7": the zero keeps its sign
      {true, 800, -2, bits(-8.0)},
      {false, 503, -4, bits(0.0503)},
      {false, 1, 400, 0x7FF0000000000000},
      {true, 1, 400, 0xFFF0000000000000},
      {false, 1, -400, 0x0000000000000000},
      {true, 1, -400, 0x8000000000000000},
      {false, 10, INT64_MAX, 0x7FF0000000000000},
      {true, 10, INT64_MIN, 0x8000000000000000},
      {false, 9007199254740993, 0, bits(9007199254740992.0)},  // an exact half: toward zero
      {false, 2823, 18, 0x4463211FD6E35BF7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::decimal_to_number(c.negative, c.n, c.x)), c.expected)
        << c.n << "e" << c.x;
  }
  // A subnormal result, rounded once as the rule rounds it.
  EXPECT_EQ(bits(numtext::decimal_to_number(false, 1, -320)), bits(numtext::to_number("1e-320")));
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 19);
    std::uint64_t n = 0;
    for (int k = 0; k < digits; ++k) n = n * 10 + random() % 10;
    const int x = static_cast<int>(random() % 700) - 350;
    const bool negative = (random() & 1) != 0;
    const double number = numtext::decimal_to_number(negative, n, x);
    const std::string sign = negative ? "-" : "";
    SCOPED_TRACE(sign + std::to_string(n) + "e" + std::to_string(x));
    ASSERT_EQ(bits(number),
              bits(numtext::to_number(sign + std::to_string(n) + "e" + std::to_string(x))));
    if (n < 10000000000000) {
      ASSERT_EQ(bits(number), bits(numtext::decimal_to_number(negative, n * 1000, x - 3)));
      if (n != 0) {
        ASSERT_EQ(bits(number), bits(numtext::to_number(decimal_text(negative, n, x))));
      }
    }
  }
}

}  // namespace
