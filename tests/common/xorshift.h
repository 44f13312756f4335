#pragma once
// The tests' random source: xorshift64, the same sequence on every build for a given seed.
#include <cstdint>

namespace test_support {

struct Random {
  std::uint64_t state;  // any value but 0
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::int32_t in(std::int32_t lo, std::int32_t hi) {  // lo..hi
    return lo + static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
};

}  // namespace test_support
