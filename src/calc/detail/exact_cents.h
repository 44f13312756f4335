#pragma once
// The integer at the heart of the exact return (calc/exact_return.h): |return| × 100 rounded,
// a tie going up, as N × 10^k / 36500 with N = Na × Nd × Nr the product of the three texts'
// significands and k = X + 2 (X the sum of their exponents). Two ways, which give the same
// integer wherever the quick one gives one (tests/calc/exact_return_test.cpp holds them together):
//
//   rounded_cents: in the big integers, for any significands of at most 100 digits and
//     -300 <= k <= 310 (what exact_return lets through);
//   rounded_cents_quick: in 128-bit integers, for the usual texts: significands of at most 19
//     digits whose bit counts add up to at most 128 and whose product times 10^k stays below
//     2^128, and -k <= 33 (36500 × 10^33 < 2^128). Nothing elsewhere, and nothing on hosts
//     without 128-bit integers (quick_cents false: the 32-bit builds).
//
//   amount "10000", days "7", rate "8": N = 56, k = 2, 5600 / 36500 -> 1534 (15.342465…)
#include <cstdint>
#include <optional>

#include "arith/big_uint.h"
#include "numtext/exact_decimal.h"

namespace calc::detail {

// 1280 bits: the largest integer formed is below 10^310 (about 2^1030), and a remainder
// doubled for the tie test is below twice a divisor of at most 10^300.
using ExactBig = arith::BigUint<40>;

// Whether the host has the 128-bit integers of rounded_cents_quick.
#if defined(__SIZEOF_INT128__)
inline constexpr bool quick_cents = true;
#else
inline constexpr bool quick_cents = false;
#endif

// Days per year times the percent divisor.
inline constexpr std::uint32_t divisor_per_year = 36500;

[[nodiscard]] ExactBig rounded_cents(const numtext::ExactDecimal& amount,
                                     const numtext::ExactDecimal& days,
                                     const numtext::ExactDecimal& rate, std::int64_t k) noexcept;

[[nodiscard]] std::optional<ExactBig> rounded_cents_quick(const numtext::ExactDecimal& amount,
                                                          const numtext::ExactDecimal& days,
                                                          const numtext::ExactDecimal& rate,
                                                          std::int64_t k) noexcept;

}  // namespace calc::detail
