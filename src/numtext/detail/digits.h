#pragma once
// Digits for the scanners (detail/scanner.h, scan_stream.cpp, exact_decimal.cpp): character
// classes, eight digits at a time, and the accumulator of significant digits.
//
//   all_digits(load8("12345678")) == true       value_of_eight(load8("12345678")) == 12345678
//   Digits d; d.push(1); d.push(0);             // head 10, count 2, trailing_zeros 1
#include <bit>
#include <cstdint>
#include <cstring>

#include "numtext/scan.h"

namespace numtext::detail {

constexpr bool is_digit(unsigned char b) noexcept { return b - unsigned{'0'} < 10u; }
using numtext::is_space;  // numtext/scan.h

// Eight single-byte digits at once, the first in the lowest byte (the digit runs of long texts
// and of the usual 15 to 17 digit numbers).
inline constexpr bool eight_at_once = std::endian::native == std::endian::little;

inline std::uint64_t load8(const char* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
constexpr bool all_digits(std::uint64_t v) noexcept {
  return ((v & 0xF0F0F0F0F0F0F0F0) | (((v + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
         0x3333333333333333;
}
constexpr std::uint32_t value_of_eight(std::uint64_t v) noexcept {
  v = ((v & 0x0F0F0F0F0F0F0F0F) * 2561) >> 8;
  v = ((v & 0x00FF00FF00FF00FF) * 6553601) >> 16;
  return static_cast<std::uint32_t>(((v & 0x0000FFFF0000FFFF) * 42949672960001) >> 32);
}

// The significant digits as they are collected: the first 19 in `head`, the next 5 (at most)
// in `tail`, the 25th only as the digit that rounds the 24th.
struct Digits {
  std::uint64_t head = 0;
  std::uint32_t tail = 0;
  std::uint32_t count = 0;           // collected, the 25th included; stops at 25
  std::uint32_t trailing_zeros = 0;  // among the first 24
  std::uint32_t round_digit = 0;     // the 25th

  // Without branches: where a digit goes changes within runs of digits, at the 19th and 24th.
  void push(std::uint32_t d) noexcept {
    const bool to_head = count < 19;
    const bool to_tail = count - 19u < 5u;
    head = to_head ? head * 10 + d : head;
    tail = to_tail ? tail * 10 + d : tail;
    round_digit = count == 24 ? d : round_digit;
    const std::uint32_t zeros = d == 0 ? trailing_zeros + 1 : 0;
    trailing_zeros = count < 24 ? zeros : trailing_zeros;
    count += static_cast<std::uint32_t>(count < 25);
  }

  // The state after 19 digits whose value is `head` (the first of them not 0).
  static Digits after_head(std::uint64_t head) noexcept {
    Digits digits;
    digits.head = head;
    digits.count = 19;
    while (head % 10 == 0) {
      head /= 10;
      ++digits.trailing_zeros;
    }
    return digits;
  }

  // Digits 20 to 25 from eight digits whose ASCII bytes are `v`, right after the first 19 (what
  // six push() calls would do; the last two digits change nothing).
  void push_after_head(std::uint64_t v) noexcept {
    const std::uint64_t values = v - 0x3030303030303030;  // the first digit in the lowest byte
    // The first five as an eight-digit number with three leading zeros.
    tail = value_of_eight((v << 24) | 0x303030);
    round_digit = static_cast<std::uint32_t>(values >> 40) & 0xFF;
    const std::uint64_t five = values << 24;  // the 24th digit in the top byte
    trailing_zeros =
        five == 0 ? trailing_zeros + 5 : static_cast<std::uint32_t>(std::countl_zero(five)) / 8;
    count = 25;
  }

  // Eight digits whose ASCII bytes are `v`, when they all go into head.
  void push8(std::uint64_t v) noexcept {
    head = head * 100000000 + value_of_eight(v);
    count += 8;
    const std::uint64_t values = v - 0x3030303030303030;  // the last digit in the top byte
    trailing_zeros =
        values == 0 ? trailing_zeros + 8 : static_cast<std::uint32_t>(std::countl_zero(values)) / 8;
  }
};

}  // namespace numtext::detail
