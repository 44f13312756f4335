// The page's heap (ui/web/heap.cpp), which stands in for the C library's malloc in this test
// program too (GoogleTest allocates through it as well): alignment, the bytes kept apart and
// kept across realloc, calloc's zeros, the refusals, and blocks used again after free.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "xorshift.h"

namespace {

bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

TEST(Heap, BlocksAreAlignedAndApart) {
  std::vector<unsigned char*> blocks;
  for (std::size_t n : {1u, 15u, 16u, 17u, 100u, 4096u, 65536u, 300000u}) {
    auto* p = static_cast<unsigned char*>(std::malloc(n));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(aligned(p)) << n;
    std::memset(p, static_cast<int>(n & 0xFF), n);
    blocks.push_back(p);
  }
  std::size_t i = 0;
  for (std::size_t n : {1u, 15u, 16u, 17u, 100u, 4096u, 65536u, 300000u}) {
    for (std::size_t k = 0; k < n; ++k)
      ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(n & 0xFF)) << n;
    std::free(blocks[i++]);
  }
  std::free(nullptr);
}

TEST(Heap, AFreedBlockServesTheNextRequestOfItsSize) {
  void* a = std::malloc(40);
  std::free(a);
  void* b = std::malloc(33);
  EXPECT_EQ(a, b);
  std::free(b);
}

TEST(Heap, ReallocKeepsTheBytesAndGrows) {
  auto* p = static_cast<unsigned char*>(std::realloc(nullptr, 10));
  ASSERT_NE(p, nullptr);
  for (int k = 0; k < 10; ++k) p[k] = static_cast<unsigned char>(k);
  EXPECT_EQ(std::realloc(p, 16), p) << "room enough in the block";
  auto* q = static_cast<unsigned char*>(std::realloc(p, 1 << 20));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(aligned(q));
  for (int k = 0; k < 10; ++k) EXPECT_EQ(q[k], k);
  q[(1 << 20) - 1] = 7;
  std::free(q);
}

TEST(Heap, CallocZerosAndRefusesWhatCannotBeHad) {
  auto* dirty = static_cast<unsigned char*>(std::malloc(200));
  std::memset(dirty, 0xAB, 200);
  std::free(dirty);
  auto* p = static_cast<unsigned char*>(std::calloc(50, 4));
  ASSERT_NE(p, nullptr);
  for (int k = 0; k < 200; ++k) ASSERT_EQ(p[k], 0);
  std::free(p);
  const std::size_t most = static_cast<std::size_t>(-1);
  EXPECT_EQ(std::calloc(most / 2, 4), nullptr) << "the product overflows";
  EXPECT_EQ(std::malloc(most), nullptr);
  EXPECT_EQ(std::malloc(std::size_t{1} << 30), nullptr) << "beyond the largest block";
  void* kept = std::malloc(8);
  EXPECT_EQ(std::realloc(kept, most), nullptr);
  std::memset(kept, 1, 8);  // still the caller's
  std::free(kept);
}

// Random sizes, allocated, filled, checked and freed in random order.
TEST(Heap, RandomUseKeepsEveryBlocksBytes) {
  test_support::Random random{0x853C49E6748FEA9Bu};
  struct Held {
    unsigned char* p;
    std::size_t n;
    unsigned char fill;
  };
  std::vector<Held> held;
  for (int step = 0; step < 4000; ++step) {
    if (held.empty() || random.in(0, 2) != 0) {
      const std::size_t n = static_cast<std::size_t>(random.in(0, random.in(0, 1) ? 64 : 9000));
      auto* p = static_cast<unsigned char*>(std::malloc(n));
      ASSERT_NE(p, nullptr);
      const auto fill = static_cast<unsigned char>(step);
      std::memset(p, fill, n);
      held.push_back({p, n, fill});
    } else {
      const auto at =
          static_cast<std::size_t>(random.in(0, static_cast<std::int32_t>(held.size()) - 1));
      const Held h = held[at];
      for (std::size_t k = 0; k < h.n; ++k) ASSERT_EQ(h.p[k], h.fill);
      std::free(h.p);
      held[at] = held.back();
      held.pop_back();
    }
  }
  for (const Held& h : held) std::free(h.p);
}

}  // namespace
