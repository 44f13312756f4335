// The Calculate handler over the headless layer: the texts a click leaves in the window.
#include "calc/calculate.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/calculator_fields.h"
#include "form/calculator_form.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace {

const ui::ControlRef button = form::calculate_button;

class CalculateHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::reset();
    ui::load_window(form::calculator_form());
  }
  void TearDown() override { ui::headless::reset(); }

  // Types the given inputs (nullptr leaves the starting text), clicks 计算.
  static void calculate(const char* amount, const char* days, const char* rate) {
    if (amount != nullptr) ui::headless::set_text(calc::amount_box, amount);
    if (days != nullptr) ui::headless::set_text(calc::days_box, days);
    if (rate != nullptr) ui::headless::set_text(calc::rate_box, rate);
    ui::headless::click(button);
  }
};

struct Case {
  const char* amount;  // nullptr: the starting text
  const char* days;
  const char* rate;
  const char* rate_fraction;  // 编辑框4 after the click
  const char* result;         // 编辑框5 after the click
  const char* what;
};

const Case cases[] = {
    {nullptr, nullptr, nullptr, "0.08", "15.34", "starting texts"},
    {nullptr, "0", nullptr, "0.08", "0", "no days"},
    {nullptr, nullptr, "", "0", "0", "empty rate"},
    {"abc", nullptr, nullptr, "0.08", "0", "amount that holds no number"},
    {"", "", "", "0", "0", "all empty"},
    {nullptr, nullptr, "-8", "-0.08", "-15.34", "negative rate"},
    {nullptr, "-7", nullptr, "0.08", "-15.34", "negative days"},
    {"36500", "1", "1.005", "0.01005", "1.01", "the nudge decides"},
    {"36500", "1", "0.005", "5e-005", "0.01", "fraction in exponent form, read back"},
    {"1000", "365", "1.234499999999996", "0.012345", "12.35", "the rate as its text shows it"},
    {nullptr, nullptr, "7.123456789012345", "0.07123456789012", "13.66", "13 significant digits"},
    {"1", "1", "1", "0.01", "0", "tiny return"},
    {"1", "1", "-1", "-0.01", "0", "negative zero return"},
    {"3807", "365", "10.5", "0.105", "399.74", "double rounding of t1"},
    {"1e20", "365", "8", "0.08", "8e+018", "no fraction, exponent form"},
    {"1e308", nullptr, "1000", "10", "1.#INF", "overflow"},
    {"1e308", nullptr, "-1000", "-10", "-1.#INF", "negative overflow"},
    {"1e308", "0", "1000", "10", "-1.#IND", "infinity times no days"},
    {"１００００", "７", "８", "0.08", "15.34", "full-width digits"},
};

TEST_F(CalculateHandler, Cases) {
  for (const Case& c : cases) {
    SetUp();
    calculate(c.amount, c.days, c.rate);
    EXPECT_EQ(ui::headless::text(calc::rate_fraction_box), c.rate_fraction) << c.what;
    EXPECT_EQ(ui::headless::text(calc::result_box), c.result) << c.what;
  }
}

TEST_F(CalculateHandler, InputsStayAsTyped) {
  calculate(" 36500", "1 ", "1.005abc");
  EXPECT_EQ(ui::headless::text(calc::amount_box), " 36500");
  EXPECT_EQ(ui::headless::text(calc::days_box), "1 ");
  EXPECT_EQ(ui::headless::text(calc::rate_box), "1.005abc");
}

TEST_F(CalculateHandler, SecondClickWritesTheSameTexts) {
  calculate("3807", "365", "10.5");
  const std::string fraction = ui::headless::text(calc::rate_fraction_box);
  const std::string result = ui::headless::text(calc::result_box);
  ui::headless::click(button);
  EXPECT_EQ(ui::headless::text(calc::rate_fraction_box), fraction);
  EXPECT_EQ(ui::headless::text(calc::result_box), result);
}

TEST_F(CalculateHandler, OldRateFractionHasNoEffect) {
  ui::headless::set_text(calc::rate_fraction_box, "5");
  ui::headless::set_text(calc::result_box, "junk");
  ui::headless::click(button);
  EXPECT_EQ(ui::headless::text(calc::rate_fraction_box), "0.08");
  EXPECT_EQ(ui::headless::text(calc::result_box), "15.34");
}

}  // namespace
