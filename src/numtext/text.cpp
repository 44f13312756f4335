#include "numtext/text.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Texts are short as a rule (a number's text, what a control holds), and they are taken and
// given back one after another: the Calculate handler takes six per click. Where a thread's own
// storage is a plain memory access (not on Windows, where GCC emulates it, and not in the
// WebAssembly build, which has no threads), each thread keeps up to eight given-back blocks of
// 64 bytes for its next small texts instead of handing them to free() and malloc() again; each
// block has a header that says whether it is such a block. Under AddressSanitizer every block
// goes back at once, so that a Text used after its release is still caught.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENVAR_TEXT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUENVAR_TEXT_ASAN 1
#endif
#if !defined(_WIN32) && !defined(__wasi__) && !defined(QUENVAR_TEXT_ASAN)
#define QUENVAR_TEXT_SPARES 1
#endif

namespace numtext {
namespace {

[[noreturn]] void abort_on_exhaustion(std::size_t) { std::abort(); }

std::atomic<OutOfMemoryHandler> out_of_memory{&abort_on_exhaustion};

[[noreturn]] void exhausted(std::size_t bytes) noexcept {
  out_of_memory.load()(bytes);
  std::abort();  // a handler that returns leaves nothing sensible to do
}

#ifdef QUENVAR_TEXT_SPARES

constexpr std::size_t header = alignof(std::max_align_t);  // the text stays as aligned as malloc's
constexpr std::size_t small_capacity = 64;                 // terminator included
constexpr int spare_max = 8;
constexpr unsigned char small_block = 1;

// The thread's spare blocks. Trivially destructible and zero-initialised, so that it is reached
// without a guard and stays usable to the end of the thread; the Reaper frees what it holds.
struct Spares {
  char* blocks[spare_max];
  int count;
  bool reaper_set;  // the thread's Reaper exists
  bool closed;      // the thread is ending: blocks go straight back
};
thread_local Spares spares;

struct Reaper {
  Reaper() = default;
  Reaper(const Reaper&) = delete;
  Reaper& operator=(const Reaper&) = delete;
  ~Reaper() {
    Spares& s = spares;
    s.closed = true;
    while (s.count != 0) std::free(s.blocks[--s.count]);
  }
};

// Made the first time a thread keeps a block, so that the blocks go when the thread does.
[[gnu::noinline]] void set_reaper() noexcept {
  static thread_local Reaper reaper;
  static_cast<void>(reaper);
  spares.reaper_set = true;
}

#endif

}  // namespace

OutOfMemoryHandler set_out_of_memory_handler(OutOfMemoryHandler handler) noexcept {
  return out_of_memory.exchange(handler ? handler : &abort_on_exhaustion);
}

#ifdef QUENVAR_TEXT_SPARES

char* allocate_text(std::size_t bytes) noexcept {
  if (bytes <= small_capacity) {
    Spares& s = spares;
    if (s.count != 0) return s.blocks[--s.count] + header;
  }
  const std::size_t capacity = bytes <= small_capacity ? small_capacity : bytes;
  void* block = capacity <= SIZE_MAX - header ? std::malloc(header + capacity) : nullptr;
  if (block == nullptr) exhausted(bytes);
  auto* const start = static_cast<char*>(block);
  start[0] = static_cast<char>(capacity == small_capacity ? small_block : 0);
  return start + header;
}

void release_text(char* text) noexcept {
  if (text == nullptr) return;
  char* const block = text - header;
  if (static_cast<unsigned char>(block[0]) == small_block) {
    Spares& s = spares;
    if (s.count < spare_max && !s.closed) {
      if (!s.reaper_set) set_reaper();
      s.blocks[s.count++] = block;
      return;
    }
  }
  std::free(block);
}

#else

char* allocate_text(std::size_t bytes) noexcept {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) exhausted(bytes);
  return static_cast<char*>(block);
}

void release_text(char* text) noexcept { std::free(text); }

#endif

char* copy_text(const char* bytes, std::size_t length) noexcept {
  char* text = allocate_text(length + 1);
  if (length != 0) std::memcpy(text, bytes, length);
  text[length] = '\0';
  return text;
}

}  // namespace numtext
