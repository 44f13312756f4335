#include "calc/calculate.h"

#include "calc/calculator_fields.h"
#include "calc/detail/x87_extended.h"
#include "calc/round_to_digits.h"
#include "numtext/number_to_text.h"
#include "numtext/to_number.h"
#include "ui/layer.h"

namespace calc {
namespace {

constexpr double percent = 100.0;
constexpr double days_per_year = 365.0;
constexpr std::int32_t shown_decimals = 2;

// Reads a control, converts its text (an empty control gives no text: the empty text) and
// releases what was read.
double read_number(ui::ControlRef control) {
  char* text = ui::read_control_text(control);
  const double value = numtext::to_number(text != nullptr ? text : "");
  ui::release_text(text);
  return value;
}

void write_number(ui::ControlRef control, double value) {
  char* text = numtext::number_to_text(value);
  ui::write_control_text(control, text);
  ui::release_text(text);
}

}  // namespace

void on_button1_clicked() {
  const double rate_percent = read_number(rate_box);
  const double quotient = div_stored(rate_percent, percent);
  // The rest of the calculation uses the rate as its text shows it (13 significant digits).
  write_number(rate_fraction_box, quotient);
  const double rate = read_number(rate_fraction_box);
  const double amount = read_number(amount_box);
  const double t1 = mul_stored(rate, amount);
  const double t2 = div_stored(t1, days_per_year);
  const double days = read_number(days_box);
  const double t3 = mul_stored(t2, days);
  write_number(result_box, round_to_digits(t3, shown_decimals));
}

}  // namespace calc
