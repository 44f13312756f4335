#include "calc/round_to_digits.h"

#include <bit>

#include "calc/detail/x87_extended.h"
#include "calc/detail/x87_pow10.h"

namespace calc {
namespace {

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t infinity_bits = 0x7FF0000000000000u;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 51;
constexpr double nudge = std::bit_cast<double>(std::uint64_t{0x3D719799812DEA11});

constexpr bool is_infinite(double x) noexcept {
  return (std::bit_cast<std::uint64_t>(x) & ~sign_bit) == infinity_bits;
}

// z = i + f with i whole and 0 <= f < 1, both exact; z is finite or +infinity, never negative.
struct Split {
  double whole;
  double fraction;
};
constexpr Split split(double z) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(z);
  const auto e = static_cast<std::int32_t>(bits >> 52) - 1023;  // no sign bit here
  if (e < 0) return {0.0, z};
  if (e >= 52) return {z, 0.0};  // no fraction bits (infinity included)
  const std::uint64_t fraction_mask = (std::uint64_t{1} << (52 - e)) - 1;
  const double whole = std::bit_cast<double>(bits & ~fraction_mask);
  return {whole, z - whole};  // exact: both lie on the grid of z
}

// From 2^14 on the nudge is less than half the spacing of doubles there, even after the sum's
// first rounding to 64 bits, so the stored sum is the scaled value itself (docs/design.md, "The
// window's rounding, quickly"); +infinity stays as it is either way.
constexpr double nudge_vanishes_from = 16384.0;

// The rounded whole number of scaled units: i, or i + 1 when the fraction reaches a half. The
// sum i + 1 is exact in a double, so in the extended format too: a fraction exists only while
// z < 2^52, and then i + 1 <= 2^52. Added as arithmetic: a half or more is as likely as not.
double rounded_units(double scaled) noexcept {
  const Split s = split(scaled >= nudge_vanishes_from ? scaled : add_stored(scaled, nudge));
  return s.whole + static_cast<double>(s.fraction >= 0.5);
}

// 10^0 to 10^22, the powers of ten that a double holds exactly (5^22 < 2^53); pow10_extended
// gives the same values for them, its powers being exact up to 10^27.
constexpr std::int64_t exact_pow10_max = 22;
constexpr double exact_pow10[exact_pow10_max + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// rounded_hundredths's bound: below 10^13 - 1 scaled, the units stay below 10^13.
constexpr double hundredths_below = 1e13 - 1;

}  // namespace

bool rounded_hundredths(double value, std::uint64_t& units) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::uint64_t magnitude_bits = bits & ~sign_bit;
  if (magnitude_bits >= infinity_bits) return false;  // infinities and NaNs
  if (magnitude_bits == 0) {
    units = 0;
    return true;
  }
  // round_to_digits's steps for two digits up to its division: P is 100 exactly.
  const double scaled = mul_stored(100.0, std::bit_cast<double>(magnitude_bits));
  if (!(scaled < hundredths_below)) return false;
  units = static_cast<std::uint64_t>(rounded_units(scaled));
  return true;
}

// The units are a double and so is P', so the last operation is a stored one on two doubles; the
// sign goes back after the store, which rounds both signs alike.
double round_to_digits(double value, std::int32_t digits) noexcept {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if ((bits & ~sign_bit) == 0) return value;  // zeros
  // A NaN comes back quiet, sign and payload kept: the first extended operation on |x| would
  // quiet it and the sign goes back at the end. Done on the bits, so that the result does not
  // depend on whether the build returns doubles through an x87 register (which quiets) or not.
  if ((bits & ~sign_bit) > infinity_bits) return std::bit_cast<double>(bits | quiet_bit);
  if (is_infinite(value)) return value;
  const bool negative = (bits & sign_bit) != 0;
  const double magnitude = std::bit_cast<double>(bits & ~sign_bit);
  const std::int64_t n = digits;

  double result = 0;
  if (n == 0) {
    result = rounded_units(magnitude);
  } else if (n > 0 && n <= exact_pow10_max) {
    // P is 10^n exactly, a double as it stands: the stored product is mul_stored's.
    const double p = exact_pow10[n];
    const double scaled = mul_stored(p, magnitude);
    if (is_infinite(scaled)) return value;
    result = div_stored(rounded_units(scaled), p);
  } else if (n > 0) {
    // Beyond 10^308 the scale factor has no double; the value has no digits that far out.
    if (n > max_pow10) return value;
    const X87Extended p = pow10_extended(static_cast<std::int32_t>(n));
    const double scaled = to_double(mul(p, from_double(magnitude)));
    if (is_infinite(scaled)) return value;  // |x| >= 2^1024 / 10^n has no fraction at 10^-n
    result = div_stored(rounded_units(scaled), to_double(p));
  } else {
    if (-n > max_pow10) return negative ? -0.0 : 0.0;  // |x| / 10^-n < 0.18
    const X87Extended p = pow10_extended(static_cast<std::int32_t>(-n));
    const double scaled = to_double(div(from_double(magnitude), p));
    result = mul_stored(rounded_units(scaled), to_double(p));
  }
  return negative ? -result : result;
}

}  // namespace calc
