#pragma once
// The operand pairs that the extended arithmetic is timed on, shared by the Google Benchmark
// program (x87_extended_bench.cpp) and the plain timing program (timing.cpp), each loaded
// exactly from a double:
//
//   calculator_pairs(): 4096 pairs as the Calculate handler meets them: a rate in percent or
//     the rate fraction times an amount (amounts up to 10^7, rates 0.0001 to 0.3) over 100,
//     365 or a number of days (1 to 3650);
//   random_pairs(): 4096 pairs of finite doubles of random bit patterns.
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "calc/detail/x87_extended.h"

namespace quenvar_bench {

struct ExtendedPair {
  calc::X87Extended a, b;
};

inline std::vector<ExtendedPair> calculator_pairs() {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> amount(1.0, 1e7), rate(0.0001, 0.3), days(1, 3650);
  std::vector<ExtendedPair> v;
  for (std::size_t i = 0; i < 4096; ++i) {
    const double x = (i % 2 == 0) ? amount(random) * rate(random) : rate(random) * 100;
    const double y = (i % 4 == 0) ? 365.0 : (i % 4 == 1 ? 100.0 : days(random));
    v.push_back({calc::from_double(x), calc::from_double(y)});
  }
  return v;
}

inline std::vector<ExtendedPair> random_pairs() {
  std::mt19937_64 random(12);
  auto finite = [&] {
    for (;;) {
      const double d = std::bit_cast<double>(static_cast<std::uint64_t>(random()));
      if (d - d == 0.0) return d;
    }
  };
  std::vector<ExtendedPair> v;
  for (std::size_t i = 0; i < 4096; ++i) {
    const double a = finite();
    v.push_back({calc::from_double(a), calc::from_double(finite())});
  }
  return v;
}

}  // namespace quenvar_bench
