// Fuzzes the Calculate handler over the headless layer and round_to_digits.
//
// Input: three texts separated by '\n' (amount, days, rate); the first 8 bytes also serve as a
// double and the 9th as a digit count for round_to_digits. Checked: no crash or leak; both
// written texts are Texts of the number-to-text grammar; a second click writes the same texts;
// round_to_digits keeps finite values finite away from the ends of the double range (and, where
// long double is the x87 format, gives the bits of the steps computed on the x87).
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/calculator_fields.h"
#include "calc/round_to_digits.h"
#include "form/calculator_form.h"
#include "numtext/detail/digits.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"
#include "x87_reference.h"

namespace {

using numtext::detail::is_digit;

// [-] then 1.#INF, 1.#IND, 1.#QNAN, a fixed form or an exponent form, at most 20 bytes, no
// trailing zero after the point and no bare point.
bool is_number_text(std::string_view t) {
  if (t.empty() || t.size() > 20) return false;
  if (t.front() == '-') t.remove_prefix(1);
  if (t == "1.#INF" || t == "1.#IND" || t == "1.#QNAN") return true;
  std::size_t i = 0;
  const std::size_t int_start = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  const std::size_t int_digits = i - int_start;
  if (int_digits == 0) return false;
  if (int_digits > 1 && t[int_start] == '0') return false;
  std::size_t frac_digits = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    const std::size_t frac_start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    frac_digits = i - frac_start;
    if (frac_digits == 0 || t[i - 1] == '0') return false;
  }
  if (i == t.size()) return t != "-0" && int_digits + frac_digits <= 17;
  // Exponent form: one digit before the point, e, sign, three digits.
  if (int_digits != 1 || t[0] == '0') return false;
  if (t.size() - i != 5 || t[i] != 'e' || (t[i + 1] != '+' && t[i + 1] != '-')) return false;
  return is_digit(t[i + 2]) && is_digit(t[i + 3]) && is_digit(t[i + 4]);
}

void check(bool ok) {
  if (!ok) std::abort();
}

void check_rounding(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, 8);
  const double x = std::bit_cast<double>(bits);
  const auto digits = static_cast<std::int32_t>(data[8] % 41) - 20;
  const double r = calc::round_to_digits(x, digits);
  if (x != x) {  // a NaN comes back quiet, sign and payload kept
    check(std::bit_cast<std::uint64_t>(r) == (bits | 0x0008000000000000u));
    return;
  }
  if (!std::isfinite(x) || x == 0) {
    check(std::bit_cast<std::uint64_t>(r) == bits);
    return;
  }
  if (std::fabs(x) > 1e300) return;
  check(std::isfinite(r));
  check(std::signbit(r) == std::signbit(x));
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
  // Where the literal steps overflow (the scaled value is beyond the double range) the value
  // has no digits at that place and comes back unchanged.
  const double literal = x87_reference::x87_round(x, digits);
  check(std::bit_cast<std::uint64_t>(r) ==
        std::bit_cast<std::uint64_t>(std::isfinite(literal) ? literal : x));
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_rounding(data, size);

  // Texts end at a zero byte, as a control's text would.
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string fields[3];
  std::size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const std::size_t end = k < 2 ? input.find('\n', start) : std::string::npos;
    fields[k] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    fields[k].resize(std::strlen(fields[k].c_str()));
    start = end == std::string::npos ? input.size() : end + 1;
  }

  ui::headless::reset();
  ui::load_window(form::calculator_form());
  ui::headless::set_text(calc::amount_box, fields[0].c_str());
  ui::headless::set_text(calc::days_box, fields[1].c_str());
  ui::headless::set_text(calc::rate_box, fields[2].c_str());
  const ui::ControlRef button = form::calculate_button;
  ui::headless::click(button);
  const std::string fraction = ui::headless::text(calc::rate_fraction_box);
  const std::string result = ui::headless::text(calc::result_box);
  check(is_number_text(fraction));
  check(is_number_text(result));
  ui::headless::click(button);
  check(ui::headless::text(calc::rate_fraction_box) == fraction);
  check(ui::headless::text(calc::result_box) == result);
  ui::headless::reset();
  return 0;
}
