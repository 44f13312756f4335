// The window-free return against the Calculate handler over the headless layer: the same texts
// in 编辑框4 and 编辑框5 for the handler's own cases and for many random inputs.
#include "calc/window_return.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "numtext/to_number.h"
#include "window_click.h"
#include "xorshift.h"

namespace {

using calc_tests::click_calculate;
using calc_tests::Shown;

void expect_same(const std::string& amount, const std::string& days, const std::string& rate) {
  const Shown window = click_calculate(amount, days, rate);
  const calc::WindowReturn pure = calc::window_return(amount, days, rate);
  EXPECT_EQ(pure.rate_fraction_view(), window.rate_fraction)
      << '"' << amount << "\" \"" << days << "\" \"" << rate << '"';
  EXPECT_EQ(pure.result_view(), window.result)
      << '"' << amount << "\" \"" << days << "\" \"" << rate << '"';
  char text[numtext::max_text_length + 1];
  EXPECT_EQ(std::string_view(text, numtext::format_number(pure.result_number, text)),
            pure.result_view());
  const calc::RateFraction fraction = calc::rate_fraction(rate);
  EXPECT_EQ(std::string_view(text, calc::write_shown_return(amount, days, fraction, text)),
            pure.result_view())
      << '"' << amount << "\" \"" << days << "\" \"" << rate << '"';
}

TEST(WindowReturn, Examples) {
  const calc::WindowReturn start = calc::window_return("10000", "7", "8");
  EXPECT_EQ(start.rate_fraction_view(), "0.08");
  EXPECT_EQ(start.result_view(), "15.34");
  EXPECT_EQ(calc::window_return("1000", "365", "1.234499999999996").result_view(), "12.35");
  EXPECT_EQ(calc::window_return("1e308", "0", "1000").result_view(), "-1.#IND");
  EXPECT_EQ(calc::window_return("", "abc", "8").result_view(), "0");
}

TEST(WindowReturn, HandlerCases) {
  const char* const cases[][3] = {
      {"10000", "7", "8"},
      {"10000", "0", "8"},
      {"10000", "7", ""},
      {"abc", "7", "8"},
      {"", "", ""},
      {"10000", "7", "-8"},
      {"10000", "-7", "8"},
      {"36500", "1", "1.005"},
      {"36500", "1", "0.005"},
      {"1000", "365", "1.234499999999996"},
      {"10000", "7", "7.123456789012345"},
      {"1", "1", "1"},
      {"1", "1", "-1"},
      {"3807", "365", "10.5"},
      {"1e20", "365", "8"},
      {"1e308", "7", "1000"},
      {"1e308", "7", "-1000"},
      {"1e308", "0", "1000"},
      {"１００００", "７", "８"},
      {"18250", "69", "5.03"},
      {"16425", "90", "3.49"},
      {"10,000", "1万", "8%"},
      {" 36500", "1 ", "1.005abc"},
      {"-0", "7", "8"},
      {"1e-400", "7", "8"},
      {"7", "1e400", "-1e400"},
  };
  for (const auto& c : cases) expect_same(c[0], c[1], c[2]);
}

// Random inputs of the kinds people type and of the kinds they do not: plain decimals, full-width
// digits, signs, exponents, garbage after the number.
std::string random_text(test_support::Random& random) {
  static const char* const pieces[] = {"0",  "1",  "2",  "3",   "4",    "5", "6", "7", "8",
                                       "9",  "0",  "5",  "9",   ".",    "e", "-", "+", " ",
                                       "１", "．", "e3", "e-9", "e308", ",", "%"};
  std::string text;
  const int length = random.in(0, 14);
  for (int i = 0; i < length; ++i) {
    text.append(pieces[random.in(0, static_cast<std::int32_t>(std::size(pieces)) - 1)]);
  }
  return text;
}

TEST(WindowReturn, RandomInputs) {
  test_support::Random random{0x9E3779B97F4A7C15u};
  for (int i = 0; i < 4000; ++i) {
    const std::string amount = random_text(random);
    const std::string days = random_text(random);
    const std::string rate = random_text(random);
    expect_same(amount, days, rate);
  }
}

// Calculator-sized inputs: amounts with cents, days, rates with up to three decimals.
TEST(WindowReturn, CalculatorInputs) {
  test_support::Random random{0x2545F4914F6CDD1Du};
  for (int i = 0; i < 4000; ++i) {
    const std::string amount =
        std::to_string(random.in(0, 9'999'999)) + "." + std::to_string(random.in(0, 99));
    const std::string days = std::to_string(random.in(1, 3650));
    const std::string rate =
        std::to_string(random.in(0, 30)) + "." + std::to_string(random.in(0, 999));
    expect_same(amount, days, rate);
  }
}

// The rate fraction alone (the part a run over many lines keeps while the rate text stays the
// same) against the window: the text of 编辑框4 and the Number read back from it.
void expect_same_fraction(const std::string& rate) {
  const Shown window = click_calculate("10000", "7", rate);
  const calc::RateFraction fraction = calc::rate_fraction(rate);
  EXPECT_EQ(fraction.view(), window.rate_fraction) << '"' << rate << '"';
  EXPECT_EQ(std::bit_cast<std::uint64_t>(fraction.number),
            std::bit_cast<std::uint64_t>(numtext::to_number(window.rate_fraction)))
      << '"' << rate << '"';
}

// `before`, `count` times `c`, then `after`.
std::string text_of_run(const char* before, std::size_t count, char c, const char* after) {
  std::string text = before;
  text.append(count, c);
  text.append(after);
  return text;
}

// Rate texts on either side of each condition of the plain decimals that skip the division and
// the conversions: signs, points, zeros around the digits, 13 and 14 significant digits, 16 and
// 17 bytes, 64 and 65, exponent forms of the fraction, and texts that are not plain.
TEST(WindowReturn, RateTextsOfEveryShape) {
  const std::string rates[] = {"8",
                               "08",
                               "8.",
                               ".8",
                               "+8",
                               "-8",
                               "+.5",
                               "-.5",
                               "-0",
                               "+0",
                               "0",
                               "0.000",
                               "-0.000",
                               ".",
                               "-",
                               "+",
                               "",
                               "5.03",
                               "05.030",
                               "30.000",
                               "0.005",
                               "0.0005",
                               "0.00005",
                               "0.0001",
                               "0.001",
                               "1000000",
                               "99999999999",
                               "100000000000",
                               "1000000000000",
                               "1234567890123",
                               "12345678901234",
                               "1234567890.123",
                               "123456789012.5",
                               "1.234567890123",
                               "0.1234567890123",
                               "0.01234567890123",
                               "7.123456789012345",
                               "1.234499999999996",
                               "9999999999999",
                               "99999999999999",
                               "0.0000000000001",
                               "0000000000000000000000000000012.5",
                               std::string(64, '0'),
                               text_of_run("", 63, '0', "1"),
                               text_of_run("", 65, '0', "1"),
                               text_of_run("1", 12, '0', ""),
                               text_of_run("1", 13, '0', ""),
                               text_of_run("1", 20, '0', ""),
                               text_of_run("1.", 40, '0', ""),
                               "12345678901234567",
                               "1234567890123456",
                               "8%",
                               " 8",
                               "8 ",
                               "1e3",
                               "1E-3",
                               "1d2",
                               "1.2.3",
                               "--8",
                               "+-8",
                               "８",
                               "1,5",
                               std::string("8\0"
                                           "5",
                                           3),
                               "1e400",
                               "-1e400",
                               "1e-400"};
  for (const std::string& rate : rates) {
    expect_same_fraction(rate);
    expect_same("10000", "7", rate);
    expect_same("18250.55", "69", rate);
  }
}

// Random plain decimals as rates: 1 to 20 digits, the point anywhere or nowhere, a sign or none.
TEST(WindowReturn, RandomPlainRates) {
  test_support::Random random{0xD1B54A32D192ED03u};
  for (int i = 0; i < 3000; ++i) {
    std::string rate;
    const int sign = random.in(0, 5);
    if (sign == 0) rate += '-';
    if (sign == 1) rate += '+';
    const int digits = random.in(1, 20);
    const int point = random.in(-1, digits);
    for (int k = 0; k < digits; ++k) {
      if (k == point) rate += '.';
      rate += static_cast<char>('0' + (random.in(0, 3) == 0 ? 0 : random.in(0, 9)));
    }
    if (point == digits) rate += '.';
    expect_same_fraction(rate);
    expect_same(std::to_string(random.in(0, 99'999'999)) + "." + std::to_string(random.in(0, 99)),
                std::to_string(random.in(0, 3650)), rate);
  }
}

// Returns around the bounds of the quick Text of the shown return (from 2^-7 to 10^11, that is
// 0.01 to 99999999999.99), halves of a cent, negative returns and negative zero.
TEST(WindowReturn, ReturnsAroundTheQuickBounds) {
  const char* const cases[][3] = {
      {"36500", "1", "1"},           // 1.00
      {"365", "1", "1"},             // 0.01
      {"182.5", "1", "1"},           // 0.005: a half of a cent, up
      {"182.4", "1", "1"},           // below the half
      {"1", "1", "1"},               // 0.0000274: 0
      {"1", "1", "-1"},              // -0
      {"-365", "1", "1"},            // -0.01
      {"36500000000000", "1", "1"},  // 10^11 - the first return beyond the quick Text
      {"36499999999999", "1", "1"},  // 99999999999.99
      {"36499999999999.5", "1", "1"},
      {"3650000000000000", "1", "1"},
      {"-36499999999999", "1", "1"},
      {"1e20", "365", "8"},
      {"1e308", "365", "100"},  // infinite
      {"1e308", "0", "1000"},   // not a number
      {"-1e308", "7", "1000"},
      {"5e-324", "1", "1"},  // a subnormal amount
      {"1e-310", "365", "100"},
      {"16425", "90", "3.49"},
      {"3807", "365", "10.5"},
      {"99999999.99", "3650", "30"},
      {"12345678.9", "3649", "29.999"},
  };
  for (const auto& c : cases) expect_same(c[0], c[1], c[2]);
}

}  // namespace
