// The conversions and the extended division against their peers, with a plain clock: the figures
// for builds without Google Benchmark (the Windows build, run under Wine) and a second opinion
// for the native one.
//
//   quenvar_timing [rounds]       (default 101)
//
// Rows: to_number against fast_float::from_chars on the two sets of texts of
// bench/to_number_inputs.h; calc::div (the emulated extended division) against the host's own
// 80-bit division where long double is that format (x86 hosts; "-" elsewhere) on the two sets of
// operand pairs of bench/x87_inputs.h. Each round times every item of a set once with each
// function, in turn; the figures are the medians over the rounds, in nanoseconds per item.
// Output, tab-separated, one line a row after the header:
//
//   row	quenvar_ns	peer	peer_ns	ratio
//   to_number/random_doubles	33.10	fast_float	31.20	1.061
//   to_number/calculator_texts	15.00	fast_float	14.10	1.064
//   x87_div/calculator	12.40	x87_fdiv	10.60	1.170
//   x87_div/random_bits	12.40	x87_fdiv	10.60	1.170
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc/detail/x87_extended.h"
#include "numtext/to_number.h"
#include "to_number_inputs.h"
#include "x87_inputs.h"

namespace {

// Every result is stored here, so that no operation is left out.
volatile double sink = 0;
volatile std::uint64_t sink_bits = 0;

template <class Items, class Run>
double time_once(const Items& items, Run run) {
  const auto start = std::chrono::steady_clock::now();
  for (const auto& item : items) run(item);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() /
         static_cast<double>(items.size());
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class Items, class Ours, class Theirs>
void row(const char* name, const char* peer, const Items& items, int rounds, Ours ours,
         Theirs theirs) {
  std::vector<double> a, b;
  time_once(items, ours);  // warm-up
  time_once(items, theirs);
  for (int i = 0; i < rounds; ++i) {
    a.push_back(time_once(items, ours));
    b.push_back(time_once(items, theirs));
  }
  const double x = median(a), y = median(b);
  std::printf("%s\t%.2f\t%s\t%.2f\t%.3f\n", name, x, peer, y, x / y);
}

void to_number_row(const char* name, const std::vector<std::string>& texts, int rounds) {
  row(
      name, "fast_float", texts, rounds,
      [](const std::string& t) { sink = numtext::to_number(t.c_str()); },
      [](const std::string& t) {
        double v = 0;
        fast_float::from_chars(t.data(), t.data() + t.size(), v);
        sink = v;
      });
}

void div_row(const char* name, const std::vector<quenvar_bench::ExtendedPair>& pairs, int rounds) {
  auto ours = [](const quenvar_bench::ExtendedPair& p) {
    sink_bits = calc::div(p.a, p.b).significand;
  };
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
  // The unit's own division with control word 037F (64-bit significand, nearest), as emulated.
  std::uint16_t saved = 0;
  const std::uint16_t extended = 0x037F;
  asm volatile("fnstcw %0" : "=m"(saved));
  asm volatile("fldcw %0" : : "m"(extended));
  row(name, "x87_fdiv", pairs, rounds, ours, [](const quenvar_bench::ExtendedPair& p) {
    long double a = 0, b = 0;
    std::memcpy(&a, &p.a, 10);
    std::memcpy(&b, &p.b, 10);
    volatile long double q = a / b;
    (void)q;
  });
  asm volatile("fldcw %0" : : "m"(saved));
#else
  std::vector<double> a;
  for (int i = 0; i < rounds; ++i) a.push_back(time_once(pairs, ours));
  std::printf("%s\t%.2f\t-\t-\t-\n", name, median(a));
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 101;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: quenvar_timing [rounds]\n");
    return 2;
  }
  std::printf("row\tquenvar_ns\tpeer\tpeer_ns\tratio\n");
  to_number_row("to_number/random_doubles", quenvar_bench::random_double_texts(), rounds);
  to_number_row("to_number/calculator_texts", quenvar_bench::calculator_texts(), rounds);
  div_row("x87_div/calculator", quenvar_bench::calculator_pairs(), rounds);
  div_row("x87_div/random_bits", quenvar_bench::random_pairs(), rounds);
  return 0;
}
