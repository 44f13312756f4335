// The window-free return against the Calculate handler over the headless layer: the same texts
// in 编辑框4 and 编辑框5 for the handler's own cases and for many random inputs.
#include "calc/window_return.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
