#include "numtext/detail/decimal_powers.h"

#include <utility>

namespace numtext {
namespace {

using arith::BinaryPow10;

constexpr auto entries = static_cast<std::size_t>(max_power_of_ten - min_power_of_ten + 1);

// One constant per entry, so that each is its own constant evaluation and stays within the
// compilers' step limits.
template <int K>
constexpr BinaryPow10 entry_of = arith::truncated_pow10(K, 128);

template <std::size_t... I>
constexpr std::array<BinaryPow10, entries> make_table(std::index_sequence<I...>) noexcept {
  return {entry_of<min_power_of_ten + static_cast<int>(I)>...};
}

}  // namespace

constexpr std::array<BinaryPow10, entries> power_of_ten_table =
    make_table(std::make_index_sequence<entries>());

static_assert(power_of_ten_table[-min_power_of_ten] == BinaryPow10{0x8000000000000000, 0, -127});
static_assert(power_of_ten_table[3 - min_power_of_ten] == BinaryPow10{0xfa00000000000000, 0, -118});
static_assert(power_of_ten_table[-1 - min_power_of_ten] ==
              BinaryPow10{0xcccccccccccccccc, 0xcccccccccccccccc, -131});

}  // namespace numtext
