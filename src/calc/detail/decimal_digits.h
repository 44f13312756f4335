#pragma once
// A big integer from ASCII decimal digits, shared by the exact return and the face's sums.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc::detail {

// The value of `digits` ("0" to "9" only), nine at a time; Big is an arith::BigUint large
// enough for it.
template <class Big>
[[nodiscard]] constexpr Big big_of_digits(std::string_view digits) noexcept {
  Big value;
  while (!digits.empty()) {
    const std::size_t n = digits.size() < 9 ? digits.size() : 9;
    std::uint32_t chunk = 0;
    std::uint32_t scale = 1;
    for (std::size_t i = 0; i < n; ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
      scale *= 10;
    }
    value.mul_add_small(scale, chunk);
    digits.remove_prefix(n);
  }
  return value;
}

}  // namespace calc::detail
