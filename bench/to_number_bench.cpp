// to_number against the C library's strtod and fast_float on the same texts, two sets of them
// (bench/to_number_inputs.h): random doubles written with 17 digits and calculator-sized texts;
// and to_number's cost per byte on long texts.
#include <benchmark/benchmark.h>

#include <fast_float/fast_float.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numtext/to_number.h"
#include "to_number_inputs.h"

namespace {

const std::vector<std::string>& texts_of(int set) {
  static const std::vector<std::string> random_doubles = quenvar_bench::random_double_texts();
  static const std::vector<std::string> calculator = quenvar_bench::calculator_texts();
  return set == 0 ? random_doubles : calculator;
}

std::int64_t total_bytes(const std::vector<std::string>& texts) {
  std::int64_t n = 0;
  for (const auto& t : texts) n += static_cast<std::int64_t>(t.size());
  return n;
}

// Each iteration converts the whole set; items_per_second is texts per second.
void count(benchmark::State& state, const std::vector<std::string>& texts) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
  state.SetBytesProcessed(state.iterations() * total_bytes(texts));
}

template <int Set>
void BM_ToNumber(benchmark::State& state) {
  const auto& texts = texts_of(Set);
  for (auto _ : state) {
    for (const auto& t : texts) benchmark::DoNotOptimize(numtext::to_number(t.c_str()));
  }
  count(state, texts);
}

template <int Set>
void BM_Strtod(benchmark::State& state) {
  const auto& texts = texts_of(Set);
  for (auto _ : state) {
    for (const auto& t : texts) benchmark::DoNotOptimize(std::strtod(t.c_str(), nullptr));
  }
  count(state, texts);
}

template <int Set>
void BM_FastFloat(benchmark::State& state) {
  const auto& texts = texts_of(Set);
  for (auto _ : state) {
    for (const auto& t : texts) {
      double v = 0;
      fast_float::from_chars(t.data(), t.data() + t.size(), v);
      benchmark::DoNotOptimize(v);
    }
  }
  count(state, texts);
}

// Random doubles: 10000 "%.17g" texts of random bit patterns.
BENCHMARK(BM_ToNumber<0>)->Name("BM_ToNumber_RandomDoubles");
BENCHMARK(BM_Strtod<0>)->Name("BM_Strtod_RandomDoubles");
BENCHMARK(BM_FastFloat<0>)->Name("BM_FastFloat_RandomDoubles");
// Calculator texts: amounts, days and rates in turn (bench/to_number_inputs.h).
BENCHMARK(BM_ToNumber<1>)->Name("BM_ToNumber_CalculatorTexts");
BENCHMARK(BM_Strtod<1>)->Name("BM_Strtod_CalculatorTexts");
BENCHMARK(BM_FastFloat<1>)->Name("BM_FastFloat_CalculatorTexts");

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
