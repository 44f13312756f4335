#include "numtext/text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace numtext {
namespace {

[[noreturn]] void abort_on_exhaustion(std::size_t) { std::abort(); }

std::atomic<OutOfMemoryHandler> out_of_memory{&abort_on_exhaustion};

}  // namespace

OutOfMemoryHandler set_out_of_memory_handler(OutOfMemoryHandler handler) noexcept {
  return out_of_memory.exchange(handler ? handler : &abort_on_exhaustion);
}

char* allocate_text(std::size_t bytes) noexcept {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) {
    out_of_memory.load()(bytes);
    std::abort();  // a handler that returns leaves nothing sensible to do
  }
  return static_cast<char*>(block);
}

char* copy_text(const char* bytes, std::size_t length) noexcept {
  char* text = allocate_text(length + 1);
  if (length != 0) std::memcpy(text, bytes, length);
  text[length] = '\0';
  return text;
}

void release_text(char* text) noexcept { std::free(text); }

}  // namespace numtext
