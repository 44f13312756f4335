#include "calc/calculate.h"

#include "calc/calculator_fields.h"
#include "calc/detail/window_arithmetic.h"
#include "numtext/number_to_text.h"
#include "numtext/to_number.h"
#include "ui/layer.h"

namespace calc {
namespace {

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
  // The rest of the calculation uses the rate as its text shows it (13 significant digits).
  write_number(rate_fraction_box, detail::rate_fraction(rate_percent));
  const double rate = read_number(rate_fraction_box);
  const double amount = read_number(amount_box);
  const double per_day = detail::per_day(rate, amount);
  const double days = read_number(days_box);
  write_number(result_box, detail::shown_return(per_day, days));
}

}  // namespace calc
