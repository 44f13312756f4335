// to_number against the C library's strtod and fast_float on the same shortest-round-trip texts
// of random doubles, and to_number's cost per byte on long texts.
#include <benchmark/benchmark.h>

#include <fast_float/fast_float.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numtext/to_number.h"

namespace {

// 10000 finite doubles of random bit patterns, each printed with "%.17g".
const std::vector<std::string>& random_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    std::mt19937_64 random(20261222);
    char buffer[64];
    while (out.size() < 10000) {
      const double v = std::bit_cast<double>(random());
      if (v != v || v - v != 0.0) continue;  // NaN or infinity
      std::snprintf(buffer, sizeof buffer, "%.17g", v);
      out.emplace_back(buffer);
    }
    return out;
  }();
  return texts;
}

std::int64_t total_bytes(const std::vector<std::string>& texts) {
  std::int64_t n = 0;
  for (const auto& t : texts) n += static_cast<std::int64_t>(t.size());
  return n;
}

void BM_ToNumber_RandomDoubles(benchmark::State& state) {
  const auto& texts = random_texts();
  for (auto _ : state) {
    for (const auto& t : texts) benchmark::DoNotOptimize(numtext::to_number(t.c_str()));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetBytesProcessed(state.iterations() * total_bytes(texts));
}
BENCHMARK(BM_ToNumber_RandomDoubles);

void BM_Strtod_RandomDoubles(benchmark::State& state) {
  const auto& texts = random_texts();
  for (auto _ : state) {
    for (const auto& t : texts) benchmark::DoNotOptimize(std::strtod(t.c_str(), nullptr));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetBytesProcessed(state.iterations() * total_bytes(texts));
}
BENCHMARK(BM_Strtod_RandomDoubles);

void BM_FastFloat_RandomDoubles(benchmark::State& state) {
  const auto& texts = random_texts();
  for (auto _ : state) {
    for (const auto& t : texts) {
      double v = 0;
      fast_float::from_chars(t.data(), t.data() + t.size(), v);
      benchmark::DoNotOptimize(v);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetBytesProcessed(state.iterations() * total_bytes(texts));
}
BENCHMARK(BM_FastFloat_RandomDoubles);

// A number of state.range(0) bytes: digits with a point in the middle, all of them read.
void BM_ToNumber_LongText(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('0' + (i * 7 + 3) % 10);
  text[size / 2] = '.';
  for (auto _ : state) benchmark::DoNotOptimize(numtext::to_number(text.c_str()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToNumber_LongText)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);

// The same length in full-width digits (two bytes each), read through the folding table.
void BM_ToNumber_LongFullWidthText(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text += '\xA3';
    text += static_cast<char>(0xB0 + (i * 7 + 3) % 10);
  }
  for (auto _ : state) benchmark::DoNotOptimize(numtext::to_number(text.c_str()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ToNumber_LongFullWidthText)->Arg(1 << 10)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
