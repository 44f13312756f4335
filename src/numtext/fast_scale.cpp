#include "numtext/fast_scale.h"

#include <array>
#include <bit>
#include <utility>

#include "numtext/bigint.h"

namespace numtext {

#if defined(__SIZEOF_INT128__)
namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::size_t kEntries = static_cast<std::size_t>(kFastScaleMax - kFastScaleMin + 1);

constexpr Pow10Wide wide_power(std::int32_t q) noexcept {
  const RoundedPow10 r = rounded_pow10(q, 128);
  return {r.high, r.low, r.exponent};
}

// One constant per entry, so that each is its own constant evaluation and stays within the
// compilers' step limits.
template <std::int32_t Q>
constexpr Pow10Wide kWideEntry = wide_power(Q);

template <std::size_t... I>
constexpr std::array<Pow10Wide, kEntries> make_table(std::index_sequence<I...>) noexcept {
  return {kWideEntry<kFastScaleMin + static_cast<std::int32_t>(I)>...};
}

constexpr std::array<Pow10Wide, kEntries> kTable =
    make_table(std::make_index_sequence<kEntries>());

static_assert(kTable[-kFastScaleMin].high == 0x8000000000000000 &&
              kTable[-kFastScaleMin].low == 0 && kTable[-kFastScaleMin].exponent == -127);  // 1
static_assert(kTable[1 - kFastScaleMin].high == 0xA000000000000000 &&
              kTable[1 - kFastScaleMin].exponent == -124);                                  // 10
static_assert(kTable[-1 - kFastScaleMin].high == 0xCCCCCCCCCCCCCCCC &&
              kTable[-1 - kFastScaleMin].low == 0xCCCCCCCCCCCCCCCD);                        // 0.1

// Distance from a midpoint, in units of z, beyond which the chain's result is certain (see the
// header: the chain and the shortcut differ by less than 2^55 units).
constexpr Wide kMargin = Wide{1} << 56;

}  // namespace

Pow10Wide fast_scale_entry(std::int32_t q) noexcept {
  if (q < kFastScaleMin || q > kFastScaleMax) return {0, 0, 0};
  return kTable[static_cast<std::size_t>(q - kFastScaleMin)];
}

bool fast_scale_to_double(std::uint64_t n, std::int32_t x, bool negative, double& out) noexcept {
  if (x < kFastScaleMin || x > kFastScaleMax || n == 0) return false;
  const Pow10Wide& t = kTable[static_cast<std::size_t>(x - kFastScaleMin)];
  const int s = std::countl_zero(n);
  const std::uint64_t m64 = n << s;
  // z = floor(m64 · T / 2^64), below 2^128 and at least 2^126.
  const Wide high = static_cast<Wide>(m64) * t.high;
  const Wide low = static_cast<Wide>(m64) * t.low;
  const Wide z = high + (low >> 64);
  // value ≈ z · 2^(64 + exponent − s); doubles are u = 2^(74 + top) units apart there.
  const auto top = static_cast<unsigned>(z >> 127);
  const unsigned cut = 74 + top;
  const Wide unit = Wide{1} << cut;
  const Wide r = z & (unit - 1);
  const Wide half = unit >> 1;
  const Wide distance = r > half ? r - half : half - r;
  if (distance <= kMargin) return false;
  std::uint64_t m = static_cast<std::uint64_t>(z >> cut) + static_cast<std::uint64_t>(r > half);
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

Pow10Wide fast_scale_entry(std::int32_t) noexcept { return {0, 0, 0}; }

bool fast_scale_to_double(std::uint64_t, std::int32_t, bool, double&) noexcept { return false; }

#endif

}  // namespace numtext
