// The page's heap: malloc, free, calloc and realloc over the module's linear memory, in place of
// the C library's allocator, whose code is larger than anything else in the page for the few
// kinds of block the page asks for (texts of a field, the room for a field's UTF-16 units).
//
// A block is a power of two from 32 bytes on: a 16-byte head that holds its size class, then
// the caller's bytes, 16-byte aligned. A freed block waits in its class's list for the next
// request of that class; memory comes from the end of what is in use, the linear memory grown
// by whole pages when it runs out. It is never given back (linear memory cannot shrink), and a
// block is less than twice its request plus the head. One thread, as everything in the page.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" unsigned char __heap_base;  // the end of the module's data and stack (the linker's)

namespace {

constexpr std::size_t head = 16;
constexpr std::size_t page_bytes = 65536;
constexpr int smallest = 5;  // 32 bytes
constexpr int largest = 30;  // 1 GiB
constexpr std::size_t request_max = (std::size_t{1} << largest) - head;

struct Block {
  Block* next;  // in its class's free list
};

Block* free_lists[largest + 1] = {};
std::uintptr_t used_end = 0;  // where the next new block begins

int class_of(std::size_t bytes) noexcept {
  int k = smallest;
  while ((std::size_t{1} << k) < bytes + head) ++k;
  return k;
}

std::size_t room_of(const void* p) noexcept {
  const auto* block = static_cast<const unsigned char*>(p) - head;
  std::uint32_t k;
  std::memcpy(&k, block, sizeof k);
  return (std::size_t{1} << k) - head;
}

// A new block of 2^k bytes at the end of what is in use; nullptr when memory cannot grow.
unsigned char* new_block(int k) noexcept {
  if (used_end == 0)
    used_end = (reinterpret_cast<std::uintptr_t>(&__heap_base) + 15) & ~std::uintptr_t{15};
  const std::uintptr_t size = std::uintptr_t{1} << k;
  if (size > UINTPTR_MAX - used_end) return nullptr;
  const std::uintptr_t end = used_end + size;
  const std::uintptr_t have = __builtin_wasm_memory_size(0) * page_bytes;
  if (end > have) {
    // By a quarter of what there is at least, so that memory grows a few times, not once for
    // every new block.
    const std::size_t needed = (end - have + page_bytes - 1) / page_bytes;
    const std::size_t more = have / page_bytes / 4;
    if ((more <= needed || __builtin_wasm_memory_grow(0, more) == static_cast<std::size_t>(-1)) &&
        __builtin_wasm_memory_grow(0, needed) == static_cast<std::size_t>(-1))
      return nullptr;
  }
  auto* block = reinterpret_cast<unsigned char*>(used_end);
  used_end = end;
  return block;
}

}  // namespace

extern "C" {

void* malloc(std::size_t bytes) {
  if (bytes > request_max) return nullptr;
  const int k = class_of(bytes);
  unsigned char* block;
  if (Block* kept = free_lists[k]) {
    free_lists[k] = kept->next;
    block = reinterpret_cast<unsigned char*>(kept);
  } else if ((block = new_block(k)) == nullptr) {
    return nullptr;
  }
  const auto size_class = static_cast<std::uint32_t>(k);
  std::memcpy(block, &size_class, sizeof size_class);
  return block + head;
}

void free(void* p) {
  if (p == nullptr) return;
  auto* block = static_cast<unsigned char*>(p) - head;
  std::uint32_t k;
  std::memcpy(&k, block, sizeof k);
  auto* kept = reinterpret_cast<Block*>(block);
  kept->next = free_lists[k];
  free_lists[k] = kept;
}

void* calloc(std::size_t count, std::size_t size) {
  if (size != 0 && count > request_max / size) return nullptr;
  void* p = malloc(count * size);
  if (p != nullptr) std::memset(p, 0, count * size);
  return p;
}

void* realloc(void* p, std::size_t bytes) {
  if (p == nullptr) return malloc(bytes);
  const std::size_t room = room_of(p);
  if (bytes <= room) return p;
  void* moved = malloc(bytes);
  if (moved == nullptr) return nullptr;  // the old block stays as it was
  std::memcpy(moved, p, room);
  free(p);
  return moved;
}

// The rest of the C library's allocator, so that none of it is linked beside this one: its
// own names for the above (which parts of the library call), and aligned blocks, which the
// 16-byte alignment of every block serves up to 16.
void* __libc_malloc(std::size_t bytes) { return malloc(bytes); }
void* __libc_calloc(std::size_t count, std::size_t size) { return calloc(count, size); }
void __libc_free(void* p) { free(p); }
std::size_t malloc_usable_size(void* p) { return p != nullptr ? room_of(p) : 0; }

void* aligned_alloc(std::size_t alignment, std::size_t bytes) {
  return alignment <= head && alignment != 0 && (alignment & (alignment - 1)) == 0 ? malloc(bytes)
                                                                                   : nullptr;
}

int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  if (alignment > head) return ENOMEM;
  void* p = malloc(bytes);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
