// The text heap: blocks of every size hold their bytes, released blocks may come back for the
// next texts (small ones are kept per thread) without touching the texts still held, texts
// move between threads, and a block that cannot be had reaches the out-of-memory handler with
// the byte count.
#include "numtext/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef __wasi__
#include <thread>
#endif

namespace {

// A text of `length` bytes made of one repeated letter, so that any overlap of two live texts
// shows.
char* make(std::size_t length, char letter) {
  const std::string bytes(length, letter);
  return numtext::copy_text(bytes.data(), bytes.size());
}

bool holds(const char* text, std::size_t length, char letter) {
  for (std::size_t i = 0; i < length; ++i)
    if (text[i] != letter) return false;
  return text[length] == '\0';
}

TEST(TextHeap, BlocksOfEverySizeHoldTheirBytes) {
  for (const std::size_t length : {0u, 1u, 15u, 62u, 63u, 64u, 65u, 1000u, 100000u}) {
    char* text = make(length, 'x');
    EXPECT_TRUE(holds(text, length, 'x')) << length;
    numtext::release_text(text);
  }
  char* empty = numtext::allocate_text(0);  // room for nothing, never null
  ASSERT_NE(empty, nullptr);
  numtext::release_text(empty);
  numtext::release_text(nullptr);
}

// Texts taken and given back in changing orders and sizes, as the handlers do: every text still
// held keeps its bytes.
TEST(TextHeap, ReusedBlocksLeaveTheLiveTextsAlone) {
  struct Live {
    char* text;
    std::size_t length;
    char letter;
  };
  std::vector<Live> live;
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int step = 0; step < 20000; ++step) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    if (live.size() < 24 && (state % 3 != 0 || live.empty())) {
      const auto length =
          static_cast<std::size_t>(state % 5 == 0 ? (state >> 8) % 300 : (state >> 8) % 64);
      const char letter = static_cast<char>('a' + step % 26);
      live.push_back({make(length, letter), length, letter});
    } else {
      const auto at = static_cast<std::size_t>((state >> 16) % live.size());
      numtext::release_text(live[at].text);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (const Live& l : live) ASSERT_TRUE(holds(l.text, l.length, l.letter)) << "step " << step;
  }
  for (const Live& l : live) numtext::release_text(l.text);
}

// A text made on one thread and given back on another, with threads that end holding blocks
// (where there are threads: not under WASI).
#ifndef __wasi__
TEST(TextHeap, TextsMoveBetweenThreads) {
  std::vector<char*> made;
  std::thread maker([&made] {
    for (int i = 0; i < 100; ++i) made.push_back(make(static_cast<std::size_t>(i), 'm'));
    char* kept = make(10, 'k');  // given back here: the thread ends with a spare block
    numtext::release_text(kept);
  });
  maker.join();
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_TRUE(holds(made[i], i, 'm'));
    numtext::release_text(made[i]);
  }
  char* after = make(20, 'z');
  EXPECT_TRUE(holds(after, 20, 'z'));
  numtext::release_text(after);
}
#endif

#if defined(GTEST_HAS_DEATH_TEST) && GTEST_HAS_DEATH_TEST
[[noreturn]] void report_and_exit(std::size_t bytes) {
  std::fputs(("out of text memory: " + std::to_string(bytes) + " bytes\n").c_str(), stderr);
  std::exit(3);
}

// A size no heap can give, even with the heap's own header added: the handler, with the count
// asked for.
TEST(TextHeapDeathTest, ABlockThatCannotBeHadReachesTheHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        numtext::set_out_of_memory_handler(&report_and_exit);
        static_cast<void>(numtext::allocate_text(SIZE_MAX));
      },
      testing::ExitedWithCode(3), "out of text memory: " + std::to_string(SIZE_MAX) + " bytes");
  EXPECT_EXIT(
      {
        numtext::set_out_of_memory_handler(&report_and_exit);
        static_cast<void>(numtext::allocate_text(SIZE_MAX - 8));
      },
      testing::ExitedWithCode(3), "out of text memory: ");
}
#endif

}  // namespace
