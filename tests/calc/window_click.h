#pragma once
// The calculator window over the headless layer, for the tests that hold other computations
// against it: a fresh window, the three inputs typed, one click on 计算, the texts it shows.
#include <string>
#include <string_view>

#include "calc/calculator_fields.h"
#include "form/calculator_form.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace calc_tests {

struct Shown {
  std::string rate_fraction;  // 编辑框4
  std::string result;         // 编辑框5
};

inline Shown click_calculate(std::string_view amount, std::string_view days,
                             std::string_view rate) {
  ui::headless::reset();
  ui::load_window(form::calculator_form());
  ui::headless::set_text(calc::amount_box, amount);
  ui::headless::set_text(calc::days_box, days);
  ui::headless::set_text(calc::rate_box, rate);
  ui::headless::click(form::calculate_button);
  Shown shown{ui::headless::text(calc::rate_fraction_box), ui::headless::text(calc::result_box)};
  ui::headless::reset();
  return shown;
}

}  // namespace calc_tests
