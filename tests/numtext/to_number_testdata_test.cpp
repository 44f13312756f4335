// to_number on real-world numeric strings, against their correctly rounded doubles.
//
// to_number is not correctly rounded by design (exact halves go toward zero, N is cut to 64 bits
// before scaling, ext_mul leaves out its low products), so the files are checked against a
// bound: the result has the sign of the correct double and its bit pattern is at most one step
// away from it (one unit in the last place; the largest finite Number and infinity are one step
// apart). The cases that differ are kept as explained rows below.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bits.h"
#include "numtext/to_number.h"

namespace {

using test_support::bits;

bool read_file(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return true;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string data_file(const char* name) {
  return std::string(QUENVAR_TESTDATA_DIR) + "/parse-number-fxx/" + name;
}

// Steps between two doubles of the same sign along their bit patterns.
std::uint64_t steps_apart(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

TEST(ToNumberTestData, WithinOneUnitOfTheCorrectlyRoundedDouble) {
  const char* const files[] = {"freetype-2-7.txt", "google-wuffs.txt", "lemire-fast-float.txt",
                               "more-test-cases.txt", "tencent-rapidjson.txt"};
  std::size_t total = 0;
  std::size_t one_off = 0;
  for (const char* name : files) {
    std::string text;
    ASSERT_TRUE(read_file(data_file(name), text)) << "cannot read " << data_file(name);
    std::size_t in_file = 0;
    for (const std::string& line : lines_of(text)) {
      if (line.size() < 32) continue;
      const std::uint64_t expected = std::strtoull(line.substr(14, 16).c_str(), nullptr, 16);
      const std::string number = line.substr(31);
      const std::uint64_t got = bits(numtext::to_number(number.c_str()));
      ++total;
      ++in_file;
      EXPECT_EQ(got >> 63, expected >> 63) << number;
      const std::uint64_t d = steps_apart(got, expected);
      EXPECT_LE(d, 1u) << number << " gives " << std::hex << got << " for " << expected;
      if (d != 0) {
        ++one_off;
        if (std::getenv("QUENVAR_SHOW_DIFFERENCES") != nullptr) {
          std::printf("%016llx %016llx %s\n", static_cast<unsigned long long>(got),
                      static_cast<unsigned long long>(expected), number.c_str());
        }
      }
    }
    EXPECT_GT(in_file, 0u) << name;
  }
  EXPECT_GT(total, 20000u);
  std::printf("[ info ] %zu of %zu strings one unit off the correctly rounded double\n", one_off,
              total);
}

// Exponents near the integer limits: the exponent is held at 5201 however long it is.
TEST(ToNumberTestData, ExponentsNearIntegerLimits) {
  std::string text;
  ASSERT_TRUE(read_file(data_file("exponents-near-ixx-extrema.txt"), text));
  struct Small {
    const char* text;
    std::uint64_t expected;
  };
  const Small small[] = {{"1e9", 0x41CDCD6500000000},
                         {"1e99", 0x547D42AEA2879F2E},
                         {"1e-9", 0x3E112E0BE826D695},
                         {"1e-99", 0x2B617F7D4ED8C33E}};
  std::size_t checked = 0;
  for (const std::string& line : lines_of(text)) {
    if (line.size() < 3 || line.compare(0, 2, "1e") != 0) continue;
    const std::uint64_t got = bits(numtext::to_number(line.c_str()));
    const bool negative = line[2] == '-';
    const std::size_t exponent_digits = line.size() - (negative ? 3 : 2);
    ++checked;
    if (exponent_digits >= 3) {
      EXPECT_EQ(got, negative ? 0u : 0x7FF0000000000000u) << line;
      continue;
    }
    bool found = false;
    for (const auto& s : small) {
      if (line == s.text) {
        EXPECT_EQ(got, s.expected) << line;
        found = true;
      }
    }
    EXPECT_TRUE(found) << line;
  }
  EXPECT_EQ(checked, 54u);
}

// Representative strings from the files where to_number and the nearest double part, and why.
TEST(ToNumberTestData, DifferencesFromTheNearestDouble) {
  struct Case {
    const char* text;
    std::uint64_t result;
    std::uint64_t nearest;
  };
  const Case cases[] = {
      // Exact halves go toward zero, where ties-to-even would go up.
      {"9007199254740995", 0x4340000000000001, 0x4340000000000002},
      {"4503599627370497.5", 0x4330000000000001, 0x4330000000000002},
      {"22250738585072014", 0x4353C33B72569C63, 0x4353C33B72569C64},
      {"72057594037927932.0", 0x436FFFFFFFFFFFFF, 0x4370000000000000},
      // N has 22 digits, beyond 64 bits: its cut to 64 bits falls below the half.
      {"7205759403792793200001e-5", 0x436FFFFFFFFFFFFF, 0x4370000000000000},
      {"922337203685477529600001e-5", 0x43DFFFFFFFFFFFFF, 0x43E0000000000000},
      // Only 24 significant digits count: the digits that would tip the half are dropped.
      {"1.00000000000000011102230246251565404236316680908203126", 0x3FF0000000000000,
       0x3FF0000000000001},
      {"0.999999999999999944488848768742172978818416595458984376", 0x3FEFFFFFFFFFFFFF,
       0x3FF0000000000000},
      // A trace above the midpoint of the largest subnormal and the smallest normal Number:
      // with 24 digits and truncated products the value lands just below the midpoint.
      {"2.22507385850720113605740979670913197593481954635164565e-308", 0x000FFFFFFFFFFFFF,
       0x0010000000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(numtext::to_number(c.text)), c.result) << c.text;
    EXPECT_EQ(steps_apart(c.result, c.nearest), 1u) << c.text;
  }
}

}  // namespace
