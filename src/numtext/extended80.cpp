#include "numtext/extended80.h"

#include <array>
#include <utility>

#include "numtext/bigint.h"

namespace numtext {
namespace {

// 10^p (or 10^-p) rounded to 80 bits, ties to even, as an Extended80.
constexpr Extended80 rounded_power(std::int32_t p) noexcept {
  const RoundedPow10 r = rounded_pow10(p, 80);
  return {false, static_cast<std::uint16_t>(r.exponent + kExtendedScale),
          static_cast<std::uint16_t>(r.high), r.low};
}

// Entries 0..27 are (group, digit) = (g, d) at 7·g + d − 1; entry 28 is 10^±4096.
using PowerTable = std::array<Extended80, 29>;

constexpr std::int32_t power_at(std::size_t i) noexcept {
  return i == 28 ? 4096 : static_cast<std::int32_t>(i % 7 + 1) << (3 * (i / 7));
}

// One constant per entry, so that each is its own constant evaluation and stays within the
// compilers' step limits (the largest, 10^-4096, needs a 9510-bit power of five).
template <std::int32_t P>
constexpr Extended80 kEntry = rounded_power(P);

template <std::size_t... I>
constexpr PowerTable make_table(bool negative, std::index_sequence<I...>) noexcept {
  return negative ? PowerTable{kEntry<-power_at(I)>...} : PowerTable{kEntry<power_at(I)>...};
}

constexpr PowerTable kPositive = make_table(false, std::make_index_sequence<29>());
constexpr PowerTable kNegative = make_table(true, std::make_index_sequence<29>());

static_assert(kPositive[0] == Extended80{false, 16386, 0xA000, 0});           // 10
static_assert(kPositive[7] == Extended80{false, 16409, 0xBEBC, 0x2000000000000000});  // 10^8
static_assert(kNegative[0] == Extended80{false, 16379, 0xCCCC, 0xCCCCCCCCCCCCCCCD});  // 10^-1

}  // namespace

Extended80 pow10_entry(bool negative, int group, int digit) noexcept {
  const PowerTable& table = negative ? kNegative : kPositive;
  if (group == 4) return table[28];
  return table[static_cast<std::size_t>(7 * group + digit - 1)];
}

Extended80 scale_by_pow10(Extended80 x, std::int32_t X) noexcept {
  // Beyond the tables' reach the product is outside the Extended80 range anyway.
  if (X > 5200) return x.exponent == 0 ? x : ext_infinity(x.sign);
  if (X < -5200) return ext_zero(x.sign);
  const PowerTable& table = X < 0 ? kNegative : kPositive;
  auto k = static_cast<std::uint32_t>(X < 0 ? -X : X);
  for (std::size_t group = 0; k != 0; ++group) {
    const std::uint32_t digit = k % 8;
    k /= 8;
    if (digit != 0) x = ext_mul(x, group == 4 ? table[28] : table[7 * group + digit - 1]);
  }
  return x;
}

}  // namespace numtext
