// A test-only build of quenvar-calc whose memory runs out: from the allocation numbered
// QUENVAR_FAIL_ALLOCATION on (counting from 1, from the program's first step), every one fails.
// Two kinds are counted together: the text heap's (numtext::allocate_text and copy_text, wrapped
// at link time with --wrap, refuse by calling the text heap's out-of-memory handler as the text
// heap itself does) and operator new's (replaced here: it calls the new-handler, as the standard
// one does when malloc fails). The run-time library's own mallocs are left alone: on Windows it
// is linked statically, and its lazily made locks would fail first, as they would whatever the
// program did. Without the variable nothing fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "numtext/text.h"

// The link-time names of numtext::allocate_text(std::size_t) and numtext::copy_text(const char*,
// std::size_t), with their --wrap doubles; std::size_t is "j" (unsigned int) on 32-bit targets
// and "m" (unsigned long) on 64-bit Linux.
#if SIZE_MAX == 0xFFFFFFFFu
#define QUENVAR_WRAP_ALLOCATE __wrap__ZN7numtext13allocate_textEj
#define QUENVAR_REAL_ALLOCATE __real__ZN7numtext13allocate_textEj
#define QUENVAR_WRAP_COPY __wrap__ZN7numtext9copy_textEPKcj
#define QUENVAR_REAL_COPY __real__ZN7numtext9copy_textEPKcj
#else
#define QUENVAR_WRAP_ALLOCATE __wrap__ZN7numtext13allocate_textEm
#define QUENVAR_REAL_ALLOCATE __real__ZN7numtext13allocate_textEm
#define QUENVAR_WRAP_COPY __wrap__ZN7numtext9copy_textEPKcm
#define QUENVAR_REAL_COPY __real__ZN7numtext9copy_textEPKcm
#endif

extern "C" char* QUENVAR_REAL_ALLOCATE(std::size_t bytes);
extern "C" char* QUENVAR_REAL_COPY(const char* bytes, std::size_t length);

namespace {

std::uint64_t allocations = 0;
bool read = false;            // the variable has been read into fail_from
std::uint64_t fail_from = 0;  // 0: never

// Only the program's own allocations count: those from the moment it has installed its
// new-handler, its first step. No static local with a guard here: the guard may allocate.
bool refuse() noexcept {
  if (std::get_new_handler() == nullptr) return false;
  if (!read) {
    read = true;
    if (const char* value = std::getenv("QUENVAR_FAIL_ALLOCATION")) {
      for (; *value >= '0' && *value <= '9'; ++value) {
        fail_from = fail_from * 10 + static_cast<std::uint64_t>(*value - '0');
      }
    }
  }
  ++allocations;
  return fail_from != 0 && allocations >= fail_from;
}

// The text heap's refusal: its handler, which must not return.
[[noreturn]] void text_heap_refuses(std::size_t bytes) noexcept {
  const numtext::OutOfMemoryHandler handler = numtext::set_out_of_memory_handler(nullptr);
  numtext::set_out_of_memory_handler(handler);
  handler(bytes);
  std::abort();
}

}  // namespace

extern "C" char* QUENVAR_WRAP_ALLOCATE(std::size_t bytes) {
  if (refuse()) text_heap_refuses(bytes);
  return QUENVAR_REAL_ALLOCATE(bytes);
}

extern "C" char* QUENVAR_WRAP_COPY(const char* bytes, std::size_t length) {
  if (refuse()) text_heap_refuses(length + 1);
  return QUENVAR_REAL_COPY(bytes, length);
}

// As the standard's operator new: the new-handler is called until memory comes or it ends the
// program.
void* operator new(std::size_t bytes) {
  for (;;) {
    if (!refuse()) {
      if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t bytes) { return operator new(bytes); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
