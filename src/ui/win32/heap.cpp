#include "ui/win32/heap.h"

#include <cstdlib>
#include <new>

#include "ui/win32/program.h"

namespace ui::win32 {

void* allocate(std::size_t bytes) noexcept {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) out_of_memory(bytes);
  return block;
}

}  // namespace ui::win32

// The program is built without exceptions: the library's operator new would throw
// std::bad_alloc, and bring the exception machinery into Quenvar.exe with it.
void* operator new(std::size_t bytes) { return ui::win32::allocate(bytes); }
void* operator new[](std::size_t bytes) { return ui::win32::allocate(bytes); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
