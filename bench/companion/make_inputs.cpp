// The inputs of the companion's benchmarks (scripts/bench.sh), the same bytes on every run:
//
//   quenvar_bench_inputs calculator N FILE   N lines "amount<TAB>days<TAB>rate": amounts up to
//                                            10^7 with 0 to 2 decimals, days 1 to 3650, rates
//                                            0.01 to 30 (percent) with 0 to 3 decimals
//   quenvar_bench_inputs doubles N FILE      N lines, each a finite double of random bits printed
//                                            with "%.17g"
//   quenvar_bench_inputs digits BYTES FILE   one line of BYTES bytes: digits, the first not a
//                                            zero, with a point in the middle, then LF
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint64_t seed = 20261222;

// A uniform integer in [low, high] (the modulo's bias is far too small to matter here).
std::uint64_t pick(std::mt19937_64& random, std::uint64_t low, std::uint64_t high) {
  return low + random() % (high - low + 1);
}

// value / 10^decimals with exactly `decimals` digits after the point.
void put_fixed(std::string& out, std::uint64_t value, int decimals) {
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%0*llu", decimals + 1,
                              static_cast<unsigned long long>(value));
  const std::string_view all(digits, static_cast<std::size_t>(n));
  const std::size_t point = all.size() - static_cast<std::size_t>(decimals);
  out.append(all.substr(0, point));
  if (decimals != 0) out.append(".").append(all.substr(point));
}

bool write_file(const char* path, const std::string& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::string calculator_lines(std::uint64_t count) {
  static constexpr std::uint64_t scale[] = {1, 10, 100, 1000};
  std::mt19937_64 random(seed);
  std::string out;
  for (std::uint64_t i = 0; i < count; ++i) {
    const int amount_decimals = static_cast<int>(pick(random, 0, 2));
    put_fixed(out, pick(random, 1, 10000000 * scale[amount_decimals]), amount_decimals);
    out += '\t';
    out += std::to_string(pick(random, 1, 3650));
    out += '\t';
    const int rate_decimals = static_cast<int>(pick(random, 0, 3));
    const std::uint64_t low = rate_decimals >= 2 ? scale[rate_decimals] / 100 : 1;
    put_fixed(out, pick(random, low, 30 * scale[rate_decimals]), rate_decimals);
    out += '\n';
  }
  return out;
}

std::string double_lines(std::uint64_t count) {
  std::mt19937_64 random(seed);
  std::string out;
  char text[64];
  for (std::uint64_t i = 0; i < count;) {
    const std::uint64_t bits = random();
    if ((bits >> 52 & 0x7FF) == 0x7FF) continue;  // infinity or NaN
    double value;
    std::memcpy(&value, &bits, sizeof value);
    out.append(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "%.17g\n", value)));
    ++i;
  }
  return out;
}

std::string digit_line(std::uint64_t bytes) {
  std::mt19937_64 random(seed);
  std::string out;
  out.reserve(bytes + 1);
  for (std::uint64_t i = 0; i < bytes; ++i)
    out += static_cast<char>('0' + (i == 0 ? pick(random, 1, 9) : random() % 10));
  if (bytes > 2) out[bytes / 2] = '.';
  out += '\n';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: quenvar_bench_inputs calculator|doubles|digits COUNT FILE\n", stderr);
    return 2;
  }
  const std::string_view kind = argv[1];
  char* end = nullptr;
  const std::uint64_t count = std::strtoull(argv[2], &end, 10);
  if (*end != '\0') {
    std::fputs("quenvar_bench_inputs: COUNT must be a number\n", stderr);
    return 2;
  }
  std::string bytes;
  if (kind == "calculator") {
    bytes = calculator_lines(count);
  } else if (kind == "doubles") {
    bytes = double_lines(count);
  } else if (kind == "digits") {
    bytes = digit_line(count);
  } else {
    std::fputs("quenvar_bench_inputs: the kind is calculator, doubles or digits\n", stderr);
    return 2;
  }
  if (!write_file(argv[3], bytes)) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
