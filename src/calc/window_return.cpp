#include "calc/window_return.h"

#include "calc/detail/window_arithmetic.h"
#include "numtext/to_number.h"

namespace calc {

WindowReturn window_return(std::string_view amount, std::string_view days,
                           std::string_view rate) noexcept {
  WindowReturn out;
  out.rate_fraction_length =
      numtext::format_number(detail::rate_fraction(numtext::to_number(rate)), out.rate_fraction);
  const double rate_read_back =
      numtext::to_number(std::string_view(out.rate_fraction, out.rate_fraction_length));
  const double per_day = detail::per_day(rate_read_back, numtext::to_number(amount));
  out.result_number = detail::shown_return(per_day, numtext::to_number(days));
  out.result_length = numtext::format_number(out.result_number, out.result);
  return out;
}

}  // namespace calc
