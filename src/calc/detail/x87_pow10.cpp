#include "calc/detail/x87_pow10.h"

#include <array>

#include "arith/pow10.h"

namespace calc {
namespace {

constexpr X87Extended from_rounded(const arith::BinaryPow10& p) noexcept {
  // 64 significand bits sit in `low`, the top one set: value = low × 2^exponent.
  return {p.low, static_cast<std::uint16_t>(p.exponent + 63 + 16383)};
}

constexpr std::array<X87Extended, max_pow10 + 1> make_table() noexcept {
  std::array<X87Extended, max_pow10 + 1> table{};
  for (std::int32_t n = 0; n <= max_pow10; ++n)
    table[static_cast<std::size_t>(n)] = from_rounded(arith::rounded_pow10(n, 64));
  return table;
}

constexpr std::array<X87Extended, max_pow10 + 1> table = make_table();

static_assert(table[0] == X87Extended{0x8000000000000000, 0x3FFF});
static_assert(table[2] == X87Extended{0xC800000000000000, 0x4005});

}  // namespace

X87Extended pow10_extended(std::int32_t n) noexcept { return table[static_cast<std::size_t>(n)]; }

}  // namespace calc
