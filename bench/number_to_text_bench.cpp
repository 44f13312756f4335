// number_to_text against the C library's and {fmt}'s "%.13g" on the same Numbers.
//
// Two sets of 4096 Numbers: typical magnitudes (0.01 to 1e6, log-uniform, as the calculator
// sees) and random bit patterns (every exponent equally likely, NaNs and infinities included).
// Each iteration converts one Number; items_per_second is conversions per second.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "numtext/detail/decimal_digits.h"
#include "numtext/number_to_text.h"
#include "numtext/text.h"

namespace {

constexpr std::size_t set_size = 4096;

const std::vector<double>& numbers(int set) {
  static const std::vector<double> typical = [] {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> exponent(-2.0, 6.0);
    std::vector<double> v;
    for (std::size_t i = 0; i < set_size; ++i) v.push_back(std::pow(10.0, exponent(random)));
    return v;
  }();
  static const std::vector<double> random_bits = [] {
    std::mt19937_64 random(2);
    std::vector<double> v;
    for (std::size_t i = 0; i < set_size; ++i) v.push_back(std::bit_cast<double>(random()));
    return v;
  }();
  return set == 0 ? typical : random_bits;
}

void set_label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "typical" : "random bits");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_number_to_text(benchmark::State& state) {
  const std::vector<double>& v = numbers(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    char* text = numtext::number_to_text(v[i++ % set_size]);
    benchmark::DoNotOptimize(text);
    numtext::release_text(text);
  }
  set_label(state);
}

void BM_format_number(benchmark::State& state) {
  const std::vector<double>& v = numbers(static_cast<int>(state.range(0)));
  char buffer[numtext::max_text_length + 1];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numtext::format_number(v[i++ % set_size], buffer));
    benchmark::ClobberMemory();
  }
  set_label(state);
}

void BM_snprintf_13g(benchmark::State& state) {
  const std::vector<double>& v = numbers(static_cast<int>(state.range(0)));
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.13g", v[i++ % set_size]));
    benchmark::ClobberMemory();
  }
  set_label(state);
}

void BM_fmt_13g(benchmark::State& state) {
  const std::vector<double>& v = numbers(static_cast<int>(state.range(0)));
  char buffer[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fmt::format_to(buffer, "{:.13g}", v[i++ % set_size]));
    benchmark::ClobberMemory();
  }
  set_label(state);
}

// The 18 cut-off digits alone: the table path (with its rare hand-overs) against the big-integer
// path it falls back to, on finite nonzero random bit patterns.
template <bool exact>
void BM_truncated_digits(benchmark::State& state) {
  std::vector<std::pair<std::uint64_t, int>> parts;
  std::mt19937_64 random(3);
  while (parts.size() < set_size) {
    const std::uint64_t bits = random() & 0x7fffffffffffffff;
    if (bits == 0 || bits >= 0x7ff0000000000000) continue;
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    parts.emplace_back(biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52),
                       biased == 0 ? -1074 : biased - 1075);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& [significand, exponent] = parts[i++ % set_size];
    benchmark::DoNotOptimize(exact ? numtext::truncated_digits_exact(significand, exponent)
                                   : numtext::truncated_digits(significand, exponent));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_number_to_text)->Arg(0)->Arg(1);
BENCHMARK(BM_format_number)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_13g)->Arg(0)->Arg(1);
BENCHMARK(BM_fmt_13g)->Arg(0)->Arg(1);
BENCHMARK(BM_truncated_digits<false>);
BENCHMARK(BM_truncated_digits<true>);
