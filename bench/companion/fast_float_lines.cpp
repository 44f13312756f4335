// The peer of `quenvar-calc --to-number`: the same loop, each line read, converted with
// fast_float::from_chars and written as the 16 hexadecimal digits of the double's bits.
// Benchmark only (scripts/bench.sh).
#include <fast_float/fast_float.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

int main() {
  char line[4096];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    std::size_t length = std::strlen(line);
    if (length != 0 && line[length - 1] == '\n') --length;
    double value = 0;
    fast_float::from_chars(line, line + length, value);
    std::printf("%016" PRIX64 "\n", std::bit_cast<std::uint64_t>(value));
  }
  return 0;
}
