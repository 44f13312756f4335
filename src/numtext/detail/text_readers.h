#pragma once
// The two ways the scanner is given a text. Both read the folded text (numtext/scan.h), and a
// zero byte ends it either way.
//
//   BoundedText{end}: a text of known length; nothing at or after `end` is read.
//   CText{start}: a C text, measured only as far as it is read, a block at a time, so that the
//     number's bytes are read once from memory rather than once for the length and again for
//     the digits.
//
// Both have the same four operations: read(p), the folded character at p; at(p), the byte at p
// (0 at the end); has(p, n), whether n bytes from p may be loaded at once (they may still hold a
// zero byte); loadable_end(), the end of what may be loaded so far, which has(p, n) true puts at
// p + n or beyond.
#include <cstddef>
#include <cstring>

#include "numtext/scan.h"

namespace numtext::detail {

struct BoundedText {
  const char* end;

  // Single bytes below 0x80 are their own folded form, so only the rare two-byte characters
  // go through the table.
  FoldedChar read(const char* p) const noexcept {
    if (p < end) {
      const auto b = static_cast<unsigned char>(*p);
      if (b - 1u < 0x7Fu) return {b, 1};
    }
    return fold_fullwidth(p, end);
  }
  unsigned at(const char* q) const noexcept {
    return q < end ? static_cast<unsigned char>(*q) : 0u;
  }
  bool has(const char* p, std::ptrdiff_t count) const noexcept { return end - p >= count; }
  const char* loadable_end() const noexcept { return end; }
};

// Bytes are read one at a time up to the zero byte, and loaded several at once only inside the
// part already measured, which grows a block at a time. Where the C library's strnlen reads a
// byte at a time itself (the mingw-w64 runtime's does), the first bytes are measured here, as
// far as asked: the usual numbers end soon, and the call would cost more than they do. glibc's
// reads a vector at a time.
struct CText {
  static constexpr std::size_t block = 16 * 1024;  // well inside the first-level cache
#if defined(__GLIBC__)
  static constexpr std::size_t bytewise = 0;
#else
  static constexpr std::size_t bytewise = 32;
#endif

  explicit CText(const char* start) noexcept : measured(start) {}

  const char* measured;  // no zero byte before it; itself the zero byte or not yet looked at
  std::size_t bytewise_left = bytewise;

  FoldedChar read(const char* p) const noexcept {
    const auto b = static_cast<unsigned char>(*p);
    if (b - 1u < 0x7Fu) return {b, 1};
    if (b == 0) return {0, 0};
    return fold_fullwidth(p, p + 2);  // p[1] exists: p[0] is not the zero byte
  }
  unsigned at(const char* q) const noexcept { return static_cast<unsigned char>(*q); }
  bool has(const char* p, std::ptrdiff_t count) noexcept {
    while (measured - p < count) {
      if (*measured == '\0') return false;
      if (bytewise_left != 0) {
        --bytewise_left;
        ++measured;
      } else {
        measured += strnlen(measured, block);
      }
    }
    return true;
  }
  const char* loadable_end() const noexcept { return measured; }
};

}  // namespace numtext::detail
