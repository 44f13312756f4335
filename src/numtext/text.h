#pragma once
// Texts: the byte strings that the program moves between its controls and its conversions.
//
// A Text is a zero-terminated GBK (code page 936) byte string on the text heap. A null pointer is
// the absent text; every reader treats it like "". Whoever receives a Text owns it and gives it
// back with release_text; whoever hands a Text on keeps it (the receiver copies).
//
//   char* t = numtext::allocate_text(3);   // 2 bytes and the terminator
//   t[0] = '1'; t[1] = '5'; t[2] = '\0';
//   numtext::release_text(t);
//   numtext::release_text(nullptr);        // does nothing
#include <cstddef>

namespace numtext {

// Called with the byte count when the text heap cannot supply a block. It must not return:
// the program's user-interface layer installs its fatal-error report here. The default handler
// aborts the process.
using OutOfMemoryHandler = void (*)(std::size_t bytes);

// Installs a handler and returns the previous one; nullptr restores the default.
OutOfMemoryHandler set_out_of_memory_handler(OutOfMemoryHandler handler) noexcept;

// A block of `bytes` bytes (terminator included) for a new Text. Never returns null.
[[nodiscard]] char* allocate_text(std::size_t bytes) noexcept;

// A new Text holding a copy of `length` bytes of `bytes`, terminated.
[[nodiscard]] char* copy_text(const char* bytes, std::size_t length) noexcept;

// Gives a Text back to the text heap; null does nothing.
void release_text(char* text) noexcept;

}  // namespace numtext
