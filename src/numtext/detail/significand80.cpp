#include "numtext/detail/significand80.h"

#include <array>
#include <utility>

#include "arith/pow10.h"
#include "numtext/scan.h"

namespace numtext {
namespace {

// 10^p (or 10^-p) rounded to 80 bits, ties to even, as a Significand80.
constexpr Significand80 rounded_power(std::int32_t p) noexcept {
  const arith::BinaryPow10 r = arith::rounded_pow10(p, 80);
  return {false, static_cast<std::uint16_t>(r.exponent + extended_scale),
          static_cast<std::uint16_t>(r.high), r.low};
}

// Entries 0..27 are (group, digit) = (g, d) at 7·g + d − 1; entry 28 is 10^±4096.
using PowerTable = std::array<Significand80, 29>;

constexpr std::int32_t power_at(std::size_t i) noexcept {
  return i == 28 ? 4096 : static_cast<std::int32_t>(i % 7 + 1) << (3 * (i / 7));
}

// One constant per entry, so that each is its own constant evaluation and stays within the
// compilers' step limits (the largest, 10^-4096, needs a 9510-bit power of five).
template <std::int32_t P>
constexpr Significand80 entry_of = rounded_power(P);

template <std::size_t... I>
constexpr PowerTable make_table(bool negative, std::index_sequence<I...>) noexcept {
  return negative ? PowerTable{entry_of<-power_at(I)>...} : PowerTable{entry_of<power_at(I)>...};
}

constexpr PowerTable positive_powers = make_table(false, std::make_index_sequence<29>());
constexpr PowerTable negative_powers = make_table(true, std::make_index_sequence<29>());

static_assert(positive_powers[0] == Significand80{false, 16386, 0xA000, 0});  // 10
static_assert(positive_powers[7] ==
              Significand80{false, 16409, 0xBEBC, 0x2000000000000000});  // 10^8
static_assert(negative_powers[0] ==
              Significand80{false, 16379, 0xCCCC, 0xCCCCCCCCCCCCCCCD});  // 10^-1

}  // namespace

Significand80 pow10_entry(bool negative, int group, int digit) noexcept {
  const PowerTable& table = negative ? negative_powers : positive_powers;
  if (group == 4) return table[28];
  return table[static_cast<std::size_t>(7 * group + digit - 1)];
}

#if defined(__SIZEOF_INT128__)
namespace {

// A table entry with the pieces that ext_mul_wide takes from it made ready.
struct WideEntry {
  std::uint64_t b4;      // bits 64..79
  std::uint64_t low;     // bits 0..63
  std::uint64_t low_hi;  // bits 32..63
  std::uint64_t b1;      // bits 16..31
  std::uint64_t b3;      // bits 48..63
  std::int32_t exponent;
};
using WideTable = std::array<WideEntry, 29>;

constexpr WideTable make_wide(const PowerTable& table) noexcept {
  WideTable out{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Significand80& e = table[i];
    out[i] = {e.significand_high,      e.significand_low,
              e.significand_low >> 32, (e.significand_low >> 16) & 0xFFFF,
              e.significand_low >> 48, e.exponent};
  }
  return out;
}

constexpr WideTable wide_positive_powers = make_wide(positive_powers);
constexpr WideTable wide_negative_powers = make_wide(negative_powers);

// The chain of ext_mul_wide products with x's significand and exponent kept in registers: each
// step is ext_mul_wide's arithmetic on the unpacked fields, T held as top (bits 64..95) and
// bottom (bits 0..63). An infinity or a zero stays what it is through the products that would
// follow, so the first one ends the chain. InRange: the caller has made sure that no product
// can leave the range, so its checks are left out.
template <bool InRange>
Significand80 scale_wide(Significand80 x, const WideTable& table, std::uint32_t k) noexcept {
  std::uint64_t a4 = x.significand_high;
  std::uint64_t al = x.significand_low;
  std::int32_t exponent = x.exponent;
  for (std::size_t row = 0; k != 0; row += 7) {
    const std::uint32_t digit = k % 8;
    k /= 8;
    if (digit == 0) continue;
    const WideEntry& b = table[row + digit - 1];
    const std::int32_t sum = exponent + b.exponent;
    if (!InRange && sum > 49149) return ext_infinity(x.sign);
    if (!InRange && sum <= 16319) return ext_zero(x.sign);
    // T = a4·b4·2^64 + a4·B + b4·A + A1·B1 + a1·b3 + a3·b1, below 2^96.
    const arith::Uint128 wide = arith::mul_64x64(a4, b.low) + arith::mul_64x64(b.b4, al);
    const std::uint64_t cross = ((al >> 16) & 0xFFFF) * b.b3 + (al >> 48) * b.b1;
    const std::uint64_t upper = (al >> 32) * b.low_hi;
    std::uint64_t bottom = wide.low();
    std::uint64_t top = wide.high() + a4 * b.b4;
    bottom += upper;
    top += static_cast<std::uint64_t>(bottom < upper);
    bottom += cross;
    top += static_cast<std::uint64_t>(bottom < cross);
    // T is at least 2^94; bit 95 clear means one place left (T added to itself).
    const std::uint64_t shift = (top >> 31) ^ 1u;
    const std::uint64_t mask = 0 - shift;
    const std::uint64_t doubled = bottom & mask;
    bottom += doubled;
    top += (top & mask) + static_cast<std::uint64_t>(bottom < doubled);
    // Bits 16..95 are the significand, bits 0..15 round it: raised above 0x8000, and at 0x8000
    // when bit 16 is set, which is the carry out of cut + 0x7FFF + bit 16.
    std::uint64_t high = top >> 16;
    std::uint64_t low = top << 48 | bottom >> 16;
    const std::uint64_t raise = ((bottom & 0xFFFF) + 0x7FFF + (low & 1)) >> 16;
    low += raise;
    high += static_cast<std::uint64_t>(low < raise);
    const std::uint64_t carry = high >> 16;  // the raise left exactly 2^80: make it 2^79
    high -= carry << 15;
    exponent = sum - 16382 - static_cast<std::int32_t>(shift) + static_cast<std::int32_t>(carry);
    if (!InRange && exponent >= extended_infinity_exponent) return ext_infinity(x.sign);
    if (!InRange && exponent <= 0) return ext_zero(x.sign);
    a4 = high;
    al = low;
  }
  return {x.sign, static_cast<std::uint16_t>(exponent), static_cast<std::uint16_t>(a4), al};
}

}  // namespace
#endif

Significand80 scale_by_pow10(Significand80 x, std::int32_t X) noexcept {
  // Beyond the tables' reach the product is outside the Significand80 range anyway.
  if (X > exponent_bound) return x.exponent == 0 ? x : ext_infinity(x.sign);
  if (X < -exponent_bound) return ext_zero(x.sign);
  if (X == 0) return x;
  auto k = static_cast<std::uint32_t>(X < 0 ? -X : X);
#if defined(__SIZEOF_INT128__)
  if (x.exponent == extended_infinity_exponent) return ext_infinity(x.sign);
  if (x.exponent == 0) return ext_zero(x.sign);
  const WideTable& table = X < 0 ? wide_negative_powers : wide_positive_powers;
  // Five products stay within `reach` of x's exponent; when that keeps every exponent from 100
  // to 32600, no product can overflow or underflow (docs/design.md, "The 80-bit product").
  const std::int32_t reach = static_cast<std::int32_t>(k * 851 >> 8) + 16;
  if (x.exponent - reach >= 100 && x.exponent + reach <= 32600) {
    return scale_wide<true>(x, table, k);
  }
  return scale_wide<false>(x, table, k);
#else
  const PowerTable& table = X < 0 ? negative_powers : positive_powers;
  // Entry (g, d) is at 7·g + d − 1, which for (4, 1) is 28, 10^±4096, as well.
  for (std::size_t row = 0; k != 0; row += 7) {
    const std::uint32_t digit = k % 8;
    k /= 8;
    if (digit != 0) x = ext_mul(x, table[row + digit - 1]);
  }
  return x;
#endif
}

// The chain of products as the portable ext_mul forms them, whichever the host.
Significand80 scale_by_pow10_portable(Significand80 x, std::int32_t X) noexcept {
  if (X > exponent_bound) return x.exponent == 0 ? x : ext_infinity(x.sign);
  if (X < -exponent_bound) return ext_zero(x.sign);
  const PowerTable& table = X < 0 ? negative_powers : positive_powers;
  auto k = static_cast<std::uint32_t>(X < 0 ? -X : X);
  for (std::size_t row = 0; k != 0; row += 7) {
    const std::uint32_t digit = k % 8;
    k /= 8;
    if (digit != 0) x = ext_mul_portable(x, table[row + digit - 1]);
  }
  return x;
}

}  // namespace numtext
