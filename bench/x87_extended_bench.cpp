// The calculator's emulated extended arithmetic (calc/detail/x87_extended.h), one operation on
// two extended operands at a time, against the same operation on the host's own 80-bit unit
// where long double is that format (x86 hosts).
//
// Operands: the two sets of bench/x87_inputs.h (calculator-sized pairs, random finite doubles).
// Each iteration performs one operation; items_per_second is operations per second.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <vector>

#include "calc/detail/x87_extended.h"
#include "x87_inputs.h"

namespace {

constexpr std::size_t set_size = 4096;

using Pair = quenvar_bench::ExtendedPair;

const std::vector<Pair>& pairs(int set) {
  static const std::vector<Pair> calculator = quenvar_bench::calculator_pairs();
  static const std::vector<Pair> random_bits = quenvar_bench::random_pairs();
  return set == 0 ? calculator : random_bits;
}

void set_label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "calculator" : "random bits");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

template <calc::X87Extended (*Op)(calc::X87Extended, calc::X87Extended)>
void BM_Extended(benchmark::State& state) {
  const std::vector<Pair>& v = pairs(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = v[i++ % set_size];
    benchmark::DoNotOptimize(Op(p.a, p.b));
  }
  set_label(state);
}
BENCHMARK(BM_Extended<calc::div>)->Name("BM_X87Div")->Arg(0)->Arg(1);
BENCHMARK(BM_Extended<calc::mul>)->Name("BM_X87Mul")->Arg(0)->Arg(1);
BENCHMARK(BM_Extended<calc::add>)->Name("BM_X87Add")->Arg(0)->Arg(1);

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The unit's own division, control word 037F (64-bit significand, nearest) as the emulation.
void BM_HardwareX87Div(benchmark::State& state) {
  const std::vector<Pair>& v = pairs(static_cast<int>(state.range(0)));
  std::uint16_t saved = 0;
  const std::uint16_t extended = 0x037F;
  asm volatile("fnstcw %0" : "=m"(saved));
  asm volatile("fldcw %0" : : "m"(extended));
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = v[i++ % set_size];
    long double a = 0, b = 0;
    std::memcpy(&a, &p.a.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&a) + 8, &p.a.sign_exponent, 2);
    std::memcpy(&b, &p.b.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&b) + 8, &p.b.sign_exponent, 2);
    benchmark::DoNotOptimize(a / b);
  }
  asm volatile("fldcw %0" : : "m"(saved));
  set_label(state);
}
BENCHMARK(BM_HardwareX87Div)->Arg(0)->Arg(1);
#endif

}  // namespace
