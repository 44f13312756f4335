#pragma once
// The texts that to_number is timed on, shared by the Google Benchmark program
// (to_number_bench.cpp) and the plain timing program (timing.cpp), which also runs under Wine:
//
//   random_double_texts(): 10000 finite doubles of random bit patterns, each printed with "%.17g"
//     ("-1.2345678901234567e-123");
//   calculator_texts(): 10000 texts of the sizes the calculator is given, in turn an amount (up
//     to 10^7 with 0 to 2 decimals, "2500000.5"), a number of days (1 to 3650, "91") and an
//     annual rate in percent (0.01 to 30 with up to 3 decimals, "4.125").
#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace quenvar_bench {

inline std::vector<std::string> random_double_texts() {
  std::vector<std::string> out;
  std::mt19937_64 random(20261222);
  char buffer[64];
  while (out.size() < 10000) {
    const double v = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
    if (v != v || v - v != 0.0) continue;  // NaN or infinity
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    out.emplace_back(buffer);
  }
  return out;
}

// `units` in 10^-decimals, written with exactly that many decimals.
inline std::string fixed_text(std::uint64_t units, unsigned decimals) {
  std::string digits = std::to_string(units);
  if (decimals == 0) return digits;
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  digits.insert(digits.size() - decimals, 1, '.');
  return digits;
}

inline std::vector<std::string> calculator_texts() {
  std::vector<std::string> out;
  std::mt19937_64 random(20261223);
  auto uniform = [&](std::uint64_t low, std::uint64_t high) {
    return std::uniform_int_distribution<std::uint64_t>(low, high)(random);
  };
  static constexpr std::uint64_t scale[] = {1, 10, 100, 1000};
  while (out.size() < 10000) {
    const auto amount_decimals = static_cast<unsigned>(uniform(0, 2));
    out.push_back(fixed_text(uniform(1, 10000000 * scale[amount_decimals]), amount_decimals));
    out.push_back(std::to_string(uniform(1, 3650)));
    const auto rate_decimals = static_cast<unsigned>(uniform(0, 3));
    const std::uint64_t lowest = rate_decimals < 2 ? 1 : scale[rate_decimals] / 100;  // 0.01
    out.push_back(fixed_text(uniform(lowest, 30 * scale[rate_decimals]), rate_decimals));
  }
  out.resize(10000);
  return out;
}

}  // namespace quenvar_bench
