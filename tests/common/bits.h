#pragma once
// Numbers compared by their bits, as every test here compares them: the sign of zero and the
// payload of a NaN count, and a NaN equals itself.
//
//   bits(0.1) == 0x3FB999999999999A      bits(-0.0) == 0x8000000000000000
//   from_bits(0x7FF8000000000001) is the quiet NaN with payload 1
#include <bit>
#include <cstdint>

namespace test_support {

[[nodiscard]] constexpr std::uint64_t bits(double number) noexcept {
  return std::bit_cast<std::uint64_t>(number);
}
[[nodiscard]] constexpr double from_bits(std::uint64_t pattern) noexcept {
  return std::bit_cast<double>(pattern);
}
[[nodiscard]] constexpr std::uint32_t float_bits(float number) noexcept {
  return std::bit_cast<std::uint32_t>(number);
}
[[nodiscard]] constexpr float float_from_bits(std::uint32_t pattern) noexcept {
  return std::bit_cast<float>(pattern);
}

}  // namespace test_support
