#pragma once
// Eight bytes at a time: the word tests of the companion's scanners (the quick way's plain lines,
// cli/quick_line.h; the CSV reader's records; the encoding's ASCII runs, cli/encoding.h). A word
// is eight bytes of the input loaded at once, the first byte lowest on the little-endian machines
// that use them.
#include <cstdint>

namespace cli {

// The high bit of each byte of a word of eight: a byte at or above 0x80 (not ASCII) has its bit.
inline constexpr std::uint64_t high_bits = 0x8080808080808080u;

// Eight bytes at a time, by carry-free arithmetic (each byte's low seven bits plus 0x7F stay
// within the byte, so no carry crosses into the next): the high bit of each byte of `w` that is
// 0, and of each that is `c`.
//   zero_bytes(0x4100420000430044) == 0x0080008080008000
inline constexpr std::uint64_t byte_ones = 0x0101010101010101u;
inline constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Fu;
[[nodiscard]] constexpr std::uint64_t zero_bytes(std::uint64_t w) noexcept {
  return ~(((w & low_bits) + low_bits) | w) & high_bits;
}
[[nodiscard]] constexpr std::uint64_t bytes_equal(std::uint64_t w, char c) noexcept {
  return zero_bytes(w ^ (byte_ones * static_cast<unsigned char>(c)));
}
static_assert(zero_bytes(0x4100420000430044u) == 0x0080008080008000u);
static_assert(bytes_equal(0x0941090909094109u, '\t') == 0x8000808080800080u);

}  // namespace cli
