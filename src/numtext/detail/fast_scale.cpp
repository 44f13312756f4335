#include "numtext/detail/fast_scale.h"

#include <array>
#include <bit>
#include <utility>

#include "arith/pow10.h"
#include "arith/uint128.h"

namespace numtext {

#if defined(__SIZEOF_INT128__)
namespace {

using arith::BinaryPow10;
using arith::Uint128;

constexpr std::size_t entries = static_cast<std::size_t>(fast_scale_max - fast_scale_min + 1);

// One constant per entry, so that each is its own constant evaluation and stays within the
// compilers' step limits.
template <std::int32_t Q>
constexpr BinaryPow10 entry_of = arith::rounded_pow10(Q, 128);

template <std::size_t... I>
constexpr std::array<BinaryPow10, entries> make_table(std::index_sequence<I...>) noexcept {
  return {entry_of<fast_scale_min + static_cast<std::int32_t>(I)>...};
}

constexpr std::array<BinaryPow10, entries> table = make_table(std::make_index_sequence<entries>());

static_assert(table[-fast_scale_min] == BinaryPow10{0x8000000000000000, 0, -127});  // 1
static_assert(table[1 - fast_scale_min].high == 0xA000000000000000 &&
              table[1 - fast_scale_min].exponent == -124);  // 10
static_assert(table[-1 - fast_scale_min].high == 0xCCCCCCCCCCCCCCCC &&
              table[-1 - fast_scale_min].low == 0xCCCCCCCCCCCCCCCD);  // 0.1

// Distance from a midpoint, in units of z, beyond which the chain's result is certain (see the
// header: the chain and the shortcut differ by less than 2^55 units).
constexpr Uint128 margin = Uint128(1) << 56;

}  // namespace

BinaryPow10 fast_scale_entry(std::int32_t q) noexcept {
  if (q < fast_scale_min || q > fast_scale_max) return {0, 0, 0};
  return table[static_cast<std::size_t>(q - fast_scale_min)];
}

bool fast_scale_to_double(std::uint64_t n, std::int32_t x, bool negative, double& out) noexcept {
  if (x < fast_scale_min || x > fast_scale_max || n == 0) return false;
  const BinaryPow10& t = table[static_cast<std::size_t>(x - fast_scale_min)];
  const int s = std::countl_zero(n);
  const std::uint64_t m64 = n << s;
  // z = floor(m64 · T / 2^64), below 2^128 and at least 2^126.
  const Uint128 high = arith::mul_64x64(m64, t.high);
  const Uint128 low = arith::mul_64x64(m64, t.low);
  const Uint128 z = high + Uint128(low.high());
  // value ≈ z · 2^(64 + exponent − s); doubles are u = 2^(74 + top) units apart there.
  const auto top = static_cast<unsigned>(z.high() >> 63);
  const unsigned cut = 74 + top;
  const Uint128 unit = Uint128(1) << cut;
  const Uint128 r = z & (unit - Uint128(1));
  const Uint128 half = unit >> 1;
  const Uint128 distance = r > half ? r - half : half - r;
  if (distance <= margin) return false;
  std::uint64_t m = (z >> cut).low() + static_cast<std::uint64_t>(r > half);
  // value ≈ m · 2^e2
  std::int32_t e2 = static_cast<std::int32_t>(cut) + 64 + t.exponent - s;
  if (m == std::uint64_t{1} << 53) {
    m >>= 1;
    e2 += 1;
  }
  const std::int32_t field = e2 + 52 + 1023;
  if (field < 1 || field > 2046) return false;
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  out = std::bit_cast<double>(sign | static_cast<std::uint64_t>(field) << 52 |
                              (m & 0x000FFFFFFFFFFFFF));
  return true;
}

#else

arith::BinaryPow10 fast_scale_entry(std::int32_t) noexcept { return {0, 0, 0}; }

bool fast_scale_to_double(std::uint64_t, std::int32_t, bool, double&) noexcept { return false; }

#endif

}  // namespace numtext
