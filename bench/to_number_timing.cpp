// to_number against fast_float::from_chars on the two sets of texts of bench/to_number_inputs.h,
// with a plain clock: the figure for builds without Google Benchmark (the Windows build, run
// under Wine) and a second opinion for the native one.
//
//   to_number_timing [rounds]       (default 101)
//
// Each round converts every text of a set once with each function, in turn; the figures are
// the medians over the rounds, in nanoseconds per text. Output, tab-separated, one line a set:
//
//   set	to_number_ns	fast_float_ns	ratio
//   random_doubles	31.20	30.90	1.010
//   calculator_texts	14.60	14.40	1.014
#include <fast_float/fast_float.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "numtext/to_number.h"
#include "to_number_inputs.h"

namespace {

// Every result is stored here, so that no conversion is left out.
volatile double sink = 0;

template <class Convert>
double time_once(const std::vector<std::string>& texts, Convert convert) {
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& t : texts) sink = convert(t);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() /
         static_cast<double>(texts.size());
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void run(const char* name, const std::vector<std::string>& texts, int rounds) {
  auto ours = [](const std::string& t) { return numtext::to_number(t.c_str()); };
  auto theirs = [](const std::string& t) {
    double v = 0;
    fast_float::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  };
  std::vector<double> a, b;
  time_once(texts, ours);  // warm-up
  time_once(texts, theirs);
  for (int i = 0; i < rounds; ++i) {
    a.push_back(time_once(texts, ours));
    b.push_back(time_once(texts, theirs));
  }
  const double x = median(a), y = median(b);
  std::printf("%s\t%.2f\t%.2f\t%.3f\n", name, x, y, x / y);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 101;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: to_number_timing [rounds]\n");
    return 2;
  }
  std::printf("set\tto_number_ns\tfast_float_ns\tratio\n");
  run("random_doubles", quenvar_bench::random_double_texts(), rounds);
  run("calculator_texts", quenvar_bench::calculator_texts(), rounds);
  return 0;
}
