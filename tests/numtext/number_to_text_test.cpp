// number_to_text: the intermediate, the Text, the special values and the Text's grammar.
#include "numtext/number_to_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bits.h"
#include "general_text_model.h"
#include "numtext/text.h"

namespace {

using numtext::decimal_form;
using numtext::DecimalForm;
using numtext::format_number;
using numtext::max_text_length;
using numtext::number_to_text;

using test_support::bits;
using test_support::from_bits;

std::string text_of(double number) {
  char* text = number_to_text(number);
  std::string result = text;
  numtext::release_text(text);
  return result;
}

// A finite Number by its bits (and, for the reader, the literal whose nearest Number it is), its
// intermediate and its Text.
struct FiniteCase {
  const char* literal;
  std::uint64_t bits;
  const char* digits;
  int point;
  bool negative;
  const char* text;
};

constexpr FiniteCase finite_cases[] = {
    {"0.08", 0x3fb47ae147ae147b, "80000000000000002", -1, false, "0.08"},
    {"0.07123456789012345", 0x3fb23c6dbb6eca24, "71234567890123446", -1, false, "0.07123456789012"},
    {"15.342465753424657", 0x402eaf57abd5eaf5, "15342465753424657", 2, false, "15.34246575342"},
    {"15.34", 0x402eae147ae147ae, "1534", 2, false, "15.34"},
    {"15.3", 0x402e99999999999a, "15300000000000001", 2, false, "15.3"},
    {"15", 0x402e000000000000, "15", 2, false, "15"},
    {"0", 0x0000000000000000, "0", 0, false, "0"},
    {"-0", 0x8000000000000000, "0", 0, false, "0"},
    // A half at the 14th digit, exactly: away from zero.
    {"123456789012.25", 0x423cbe991a144000, "12345678901225", 12, false, "123456789012.3"},
    // Exactly 1.23456789012349998913…: goes up through the intermediate.
    {"1.2345678901235", 0x3ff3c0ca428c5abe, "12345678901235", 1, false, "1.234567890124"},
    {"1234567890123", 0x4271f71fb04cb000, "1234567890123", 13, false, "1234567890123"},
    {"9999999999999", 0x42a2309ce53ffe00, "9999999999999", 13, false, "9999999999999"},
    {"9999999999999.4", 0x42a2309ce53ffecd, "99999999999994004", 13, false, "9999999999999"},
    // The 13-digit carry moves the Number into the exponent form...
    {"9999999999999.5", 0x42a2309ce53fff00, "99999999999995", 13, false, "1e+013"},
    {"10000000000000", 0x42a2309ce5400000, "1", 14, false, "1e+013"},
    {"12345678901234", 0x42a674e79c5fe400, "12345678901234", 14, false, "1.234567890123e+013"},
    {"1e15", 0x430c6bf526340000, "1", 16, false, "1e+015"},
    {"1e21", 0x444b1ae4d6e2ef50, "1", 22, false, "1e+021"},
    {"99999.99999999999", 0x40f869ffffffffff, "99999999999999985", 5, false, "100000"},
    {"999999999999.95", 0x426d1a94a1fffe66, "99999999999994995", 12, false, "999999999999.9"},
    {"100", 0x4059000000000000, "1", 3, false, "100"},
    {"10000", 0x40c3880000000000, "1", 5, false, "10000"},
    {"123456", 0x40fe240000000000, "123456", 6, false, "123456"},
    {"-123456789.125", 0xc19d6f3454800000, "123456789125", 9, true, "-123456789.125"},
    {"0.0001", 0x3f1a36e2eb1c432d, "1", -3, false, "0.0001"},
    {"0.000123456789012345", 0x3f202e85be180b5b, "12345678901234499", -3, false,
     "0.0001234567890123"},
    {"0.00001", 0x3ee4f8b588e368f1, "10000000000000001", -4, false, "1e-005"},
    {"0.00001 less one unit", 0x3ee4f8b588e368f0, "99999999999999991", -5, false, "1e-005"},
    {"0.000015", 0x3eef75104d551d69, "15", -4, false, "1.5e-005"},
    {"0.00005", 0x3f0a36e2eb1c432d, "50000000000000002", -4, false, "5e-005"},
    {"0.00001234567890125", 0x3ee9e40930269c50, "12345678901250001", -4, false,
     "1.234567890125e-005"},
    // ...and out of it.
    {"0.0000999999999999995", 0x3f1a36e2eb1c4308, "99999999999999503", -4, false, "0.0001"},
    {"0.00009999999999996", 0x3f1a36e2eb1c4206, "99999999999996007", -4, false, "0.0001"},
    {"0.00009999999999995", 0x3f1a36e2eb1c34c3, "99999999999949996", -4, false,
     "9.999999999995e-005"},
    {"-2.5", 0xc004000000000000, "25", 1, true, "-2.5"},
    {"-0.5", 0xbfe0000000000000, "5", 0, true, "-0.5"},
    {"4.35", 0x4011666666666666, "43499999999999996", 1, false, "4.35"},
    {"1/3", 0x3fd5555555555555, "33333333333333331", 0, false, "0.3333333333333"},
    {"2/3", 0x3fe5555555555555, "66666666666666663", 0, false, "0.6666666666667"},
    {"0.1", 0x3fb999999999999a, "10000000000000001", 0, false, "0.1"},
    {"0.1 + 0.2", 0x3fd3333333333334, "30000000000000004", 0, false, "0.3"},
    {"0.12345678901234568", 0x3fbf9add3746f65f, "12345678901234568", 0, false, "0.1234567890123"},
    // The 17-digit carry runs past d1: 18 digits 999999999999999998 and 999999999999999995.
    {"1e-14", 0x3d06849b86a12b9b, "1", -13, false, "1e-014"},
    {"1e-70", 0x316615e91d8f359d, "1", -69, false, "1e-070"},
    {"1e100", 0x54b249ad2594c37d, "1", 101, false, "1e+100"},
    {"1e308", 0x7fe1ccf385ebc8a0, "1", 309, false, "1e+308"},
    {"largest finite", 0x7fefffffffffffff, "17976931348623157", 309, false, "1.797693134862e+308"},
    {"-largest finite", 0xffefffffffffffff, "17976931348623157", 309, true, "-1.797693134862e+308"},
    {"-1e-300", 0x81a56e1fc2f8f359, "1", -299, true, "-1e-300"},
    {"smallest normal", 0x0010000000000000, "22250738585072014", -307, false,
     "2.225073858507e-308"},
    {"1e-310 (subnormal)", 0x000012688b70e62b, "99999999999999694", -310, false, "1e-310"},
    {"3 subnormal units", 0x0000000000000003, "14821969375237396", -322, false,
     "1.482196937524e-323"},
    {"smallest subnormal", 0x0000000000000001, "49406564584124654", -323, false,
     "4.940656458412e-324"},
    {"-smallest subnormal", 0x8000000000000001, "49406564584124654", -323, true,
     "-4.940656458412e-324"},
};

TEST(NumberToText, FiniteNumbers) {
  for (const FiniteCase& c : finite_cases) {
    SCOPED_TRACE(c.literal);
    const double number = from_bits(c.bits);
    const DecimalForm form = decimal_form(number);
    EXPECT_EQ(form.negative, c.negative);
    EXPECT_EQ(form.point, c.point);
    EXPECT_STREQ(form.digits, c.digits);

    char buffer[max_text_length + 1];
    EXPECT_EQ(format_number(number, buffer), std::strlen(c.text));
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(text_of(number), c.text);
  }
}

// The table's bits are the Numbers its literals name (where a plain literal names one).
TEST(NumberToText, TableBitsMatchTheirLiterals) {
  struct Literal {
    double number;
    std::uint64_t bits;
  };
  constexpr Literal literals[] = {
      {0.08, 0x3fb47ae147ae147b},
      {0.07123456789012345, 0x3fb23c6dbb6eca24},
      {15.342465753424657, 0x402eaf57abd5eaf5},
      {123456789012.25, 0x423cbe991a144000},
      {1.2345678901235, 0x3ff3c0ca428c5abe},
      {9999999999999.5, 0x42a2309ce53fff00},
      {99999.99999999999, 0x40f869ffffffffff},
      {0.0000999999999999995, 0x3f1a36e2eb1c4308},
      {0.000123456789012345, 0x3f202e85be180b5b},
      {1e100, 0x54b249ad2594c37d},
      {1.7976931348623157e308, 0x7fefffffffffffff},
      {4.9406564584124654e-324, 0x0000000000000001},
      {1e-14, 0x3d06849b86a12b9b},
      {1e-70, 0x316615e91d8f359d},
      {0.30000000000000004, 0x3fd3333333333334},
  };
  for (const Literal& l : literals) EXPECT_EQ(bits(l.number), l.bits) << l.number;
}

struct SpecialCase {
  std::uint64_t bits;
  bool negative;
  const char* text;
};

constexpr SpecialCase special_cases[] = {
    {0x7ff0000000000000, false, "1.#INF"},
    {0xfff0000000000000, true, "-1.#INF"},
    {0xfff8000000000000, true, "-1.#IND"},   // what invalid arithmetic delivers
    {0x7ff8000000000000, false, "1.#QNAN"},  // the same NaN with the sign clear
    {0x7fffffffffffffff, false, "1.#QNAN"},
    {0xfff8000000000001, true, "-1.#QNAN"},
    {0xffffffffffffffff, true, "-1.#QNAN"},
    {0xfffc000000000000, true, "-1.#QNAN"},
    // Signalling NaNs are made quiet first and have no text of their own.
    {0x7ff0000000000001, false, "1.#QNAN"},
    {0x7ff4000000000000, false, "1.#QNAN"},
    {0xfff0000000000001, true, "-1.#QNAN"},
    {0xfff4000000000000, true, "-1.#QNAN"},  // quiet twin 0xfffc…, not the -1.#IND pattern
    {0xfff7ffffffffffff, true, "-1.#QNAN"},
};

TEST(NumberToText, InfinitiesAndNaNs) {
  for (const SpecialCase& c : special_cases) {
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.bits);
    const DecimalForm form = decimal_form(from_bits(c.bits));
    EXPECT_EQ(form.negative, c.negative);
    EXPECT_EQ(form.point, 0);
    EXPECT_STREQ(form.digits, "");

    char buffer[max_text_length + 1];
    EXPECT_EQ(format_number(from_bits(c.bits), buffer), std::strlen(c.text));
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(text_of(from_bits(c.bits)), c.text);
  }
}

// ---- Properties over many bit patterns ----

// Steps 3 to 8 written out on digit strings, as a model of the integer code in format_number.
std::string model_text(const DecimalForm& form) {
  std::string digits = form.digits;
  digits.resize(17, '0');
  return numtext_tests::model_general_text(form.negative, digits, form.point - 1, 13);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The grammar of a finite Number's Text:
//   fixed:    -? (0 | [1-9][0-9]*) (. [0-9]*[1-9])?
//   exponent: -? [1-9] (. [0-9]*[1-9])? e [+-] [0-9]{3}
// with 13 significant digits at most. Returns "" when the text conforms, else the reason.
std::string grammar_fault(const std::string& text) {
  if (text.empty() || text.size() > max_text_length) return "length";
  std::size_t i = text[0] == '-' ? 1 : 0;
  const std::size_t e = text.find('e');
  const std::string mantissa = text.substr(i, e == std::string::npos ? std::string::npos : e - i);
  if (mantissa.empty() || !is_digit(mantissa[0])) return "no leading digit";
  const std::size_t dot = mantissa.find('.');
  const std::string whole = mantissa.substr(0, dot);
  for (char c : whole)
    if (!is_digit(c)) return "whole part";
  if (whole.size() > 1 && whole[0] == '0') return "leading zero";
  std::string fraction;
  if (dot != std::string::npos) {
    fraction = mantissa.substr(dot + 1);
    if (fraction.empty()) return "ends in .";
    for (char c : fraction)
      if (!is_digit(c)) return "fraction part";
    if (fraction.back() == '0') return "ends in 0 after .";
  }
  // Significant digits: from the first nonzero digit on.
  std::string all = whole + fraction;
  const std::size_t first = all.find_first_not_of('0');
  if (first != std::string::npos && all.size() - first > 13)
    return "more than 13 significant digits";
  if (e != std::string::npos) {
    if (whole.size() != 1 || whole[0] == '0') return "exponent form needs one nonzero digit";
    const std::string exponent = text.substr(e + 1);
    if (exponent.size() != 4 || (exponent[0] != '+' && exponent[0] != '-') ||
        !is_digit(exponent[1]) || !is_digit(exponent[2]) || !is_digit(exponent[3]))
      return "exponent";
    const int x = (exponent[0] == '-' ? -1 : 1) * std::atoi(exponent.c_str() + 1);
    if (x >= -4 && x < 13) return "exponent form for a fixed-form power";
  } else {
    // Fixed form: X from -4 to 12.
    if (whole != "0" && whole.size() > 13) return "fixed form too long";
    if (whole == "0" && text != "0" && text != "-0") {
      const std::size_t zeros = fraction.find_first_not_of('0');
      if (zeros == std::string::npos || zeros > 3) return "fixed form too small";
    }
  }
  return "";
}

std::uint64_t random_finite_bits(std::mt19937_64& random) {
  for (;;) {
    const std::uint64_t bits = random();
    if ((bits & 0x7ff0000000000000) != 0x7ff0000000000000) return bits;
  }
}

TEST(NumberToText, GrammarAndModelOnRandomNumbers) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> typical(0.0, 1.0);
  for (int i = 0; i < 200000; ++i) {
    // Half random bit patterns, half typical magnitudes from 1e-6 to 1e15.
    double number;
    if (i % 2 == 0) {
      number = from_bits(random_finite_bits(random));
    } else {
      const double scale = std::pow(10.0, static_cast<double>(static_cast<int>(random() % 22)) - 6);
      number = typical(random) * scale;
    }
    char buffer[max_text_length + 1];
    const std::size_t length = format_number(number, buffer);
    const std::string text(buffer);
    SCOPED_TRACE(bits(number));
    ASSERT_EQ(length, text.size()) << text;
    ASSERT_EQ(grammar_fault(text), "") << text;
    ASSERT_EQ(text[0] == '-', std::signbit(number) && number != 0.0) << text;
    const DecimalForm form = decimal_form(number);
    ASSERT_EQ(text, model_text(form));
    const std::size_t digit_count = std::strlen(form.digits);
    ASSERT_TRUE(digit_count >= 1 && digit_count <= 17);
    ASSERT_TRUE(number == 0.0 || (form.digits[0] != '0' && form.digits[digit_count - 1] != '0'));
  }
}

TEST(NumberToText, NumberToTextMatchesTheBufferVariant) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double number = from_bits(random());
    char buffer[max_text_length + 1];
    format_number(number, buffer);
    ASSERT_EQ(text_of(number), buffer);
  }
}

}  // namespace
