#pragma once
// Text to Number: the conversion behind every value the calculator reads from a field.
//
// to_number never fails. Any bytes of any length give a Number, never a NaN: a text that does not
// begin with a number gives +0.0, and whatever follows the number is ignored. The result is
// decided bit for bit by these steps (it is not always the double nearest to the text):
//
//   1. fold_fullwidth: full-width GBK characters read as their single-byte forms ("１２．５" as
//      "12.5", "－" as "-", the ideographic space as " "); the text is folded as it is read, no
//      copy is made.
//   2. Leading bytes 09..0D and 20 are skipped.
//   3. scan_number: [+-] digits ["." digits] | "." digits, then [EeDd][+-]digits if digits follow
//      the letter. At most 24 significant digits are kept in N (a 25th rounds half up into the
//      24th; the rest only move the decimal exponent X), trailing zeros of N go into X, and the
//      exponent's value is held at 5201 once it passes 5200.
//   4. X > 5200 gives ±inf, X < −5200 gives ±0. N goes into an Extended80 exactly; when X != 0
//      its low 16 bits are cleared (N cut to 64 bits) and
//   5. scale_by_pow10 multiplies it by 10^X with ext_mul, one table power per octal digit of X;
//   6. the text's sign is set and
//   7. ext_to_double rounds to the Number. An exact half is not raised (it goes toward zero).
//      Below 2^-1022 the 80-bit value is rounded once, straight to the subnormal's precision,
//      with the same rule; below 2^-1076 the result is zero. The sign is kept.
//
// Examples (Numbers as their bit patterns where decimals would not be exact):
//
//   to_number("10000") == 10000          to_number("１２．５") == 12.5
//   to_number(" 8%")  == 8               to_number("1,000") == 1     to_number("5.e2") == 500
//   to_number("abc") == +0.0             to_number("-") == +0.0      to_number("-0") == -0.0
//   to_number(nullptr) == +0.0           to_number("0x10") == +0.0   to_number("1e400") == +inf
//   to_number("0.1")               bits 3FB999999999999A
//   to_number("9007199254740993")  == 9007199254740992  (exact half: toward zero)
//   to_number("75944227320162577631e-10")  bits 41FC4A9B1CC04297 (N cut to 64 bits; the nearest
//                                           double is ...98)
//
// Against the correctly rounded double, the result is at most one unit in the last place off
// for normal results, with the same sign, and overflows and underflows in the same places up to
// that unit.
//
// Cost: linear in the number's length; the scan reads each of its bytes once. The C-text form
// finds the text's end as it goes, at most a 16 KiB block ahead of the scan, so what follows the
// number is only searched for the zero byte, and not beyond that block. No allocation,
// no state; safe on any thread. Quick paths that give the same bits as the steps above: the
// first 19 significant digits of a single-byte text are scanned without the folding table, and
// the scan goes on from the 20th with what it has; digits past the 25th are only counted,
// single-byte ones eight at a time; N below 2^53 with X == 0 is the exact integer; a value
// certainly at or above 10^309 is ±inf and one certainly below 10^-326 is ±0 without any
// product.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace numtext {

// One character of the folded text: `byte` is what it reads as and `width` how many input bytes
// it takes. A two-byte character without a single-byte form reads as its lead byte (0x80 or
// above), which no number contains. At the end of the text (a zero byte, `end`, or a lead byte
// with nothing after it) the result is {0, 0}.
//
//   at "\xA3\xB5" (full-width 5): {'5', 2}      at "\xA1\xA1" (ideographic space): {' ', 2}
//   at "5": {'5', 1}                           at "\xD4\xBC" (no single-byte form): {0xD4, 2}
//   at "\xA3" followed by the end: {0, 0}
struct FoldedChar {
  unsigned char byte;
  unsigned char width;

  friend constexpr bool operator==(const FoldedChar&, const FoldedChar&) = default;
};

[[nodiscard]] constexpr FoldedChar fold_fullwidth(const char* at, const char* end) noexcept {
  if (at >= end) return {0, 0};
  const auto lead = static_cast<unsigned char>(at[0]);
  if (lead < 0x80) return {lead, lead == 0 ? std::uint8_t{0} : std::uint8_t{1}};
  if (end - at < 2 || at[1] == 0) return {0, 0};  // a lone lead byte is dropped
  const auto trail = static_cast<unsigned char>(at[1]);
  if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
    return {static_cast<unsigned char>(trail - 0x80), 2};
  }
  if (lead == 0xA1) {
    switch (trail) {
      case 0xA1: return {' ', 2};
      case 0xAB: return {'~', 2};
      case 0xEE:
      case 0xEF: return {'*', 2};
      default: break;
    }
  }
  return {lead, 2};
}

// The whole folded copy of `text` (up to its first zero byte) into `out`, which needs
// text.size() + 1 bytes; two-byte characters without a single-byte form are copied as they
// stand. Returns the folded length; out[length] is the terminator.
//
//   fold_fullwidth("１２．５％", out) == 4, out == "12.5%"
std::size_t fold_fullwidth(std::string_view text, char* out) noexcept;

// What scan_number finds: whether the text has a mantissa digit at all, the sign, N (below
// 2^80, at most 10^24) and X, so that the text's value is ±N × 10^X. N == 0 when every
// mantissa digit is 0. X is not range-checked here and may be far beyond ±5200 for long texts.
//
//   scan_number(" -12.50e1")  == {true, true, 0, 125, 0}        (N = 125, X = 0)
//   scan_number("0.075")      == {true, false, 0, 75, -3}
//   scan_number("+")          == {false, false, 0, 0, 0}
struct ScanResult {
  bool has_digits = false;
  bool negative = false;
  std::uint16_t n_high = 0;  // N's bits 64..79
  std::uint64_t n_low = 0;   // N's bits 0..63
  std::int64_t x = 0;

  friend constexpr bool operator==(const ScanResult&, const ScanResult&) = default;
};

// Steps 1 to 3: reads `text` through fold_fullwidth, past leading white space, and scans the
// number at its start. A zero byte ends the text.
[[nodiscard]] ScanResult scan_number(std::string_view text) noexcept;

// Steps 4 to 7 on a scan result. Where the host has 128-bit integers, N below 2^64 with a
// moderate X is usually decided by fast_scale_to_double (numtext/fast_scale.h), which gives
// the same Number as the chain of products bit for bit; everything else takes the chain.
[[nodiscard]] double scan_to_number(const ScanResult& scan) noexcept;

// The same by the chain of Extended80 products alone, whatever the host: the reference that
// the shortcut is checked against.
//
//   scan_to_number_chain({true, false, 0, 125, -1}) == 12.5
[[nodiscard]] double scan_to_number_chain(const ScanResult& scan) noexcept;

// The conversion. nullptr is the absent text and reads like "". The string_view form reads at
// most text.size() bytes, a zero byte still ending the text.
[[nodiscard]] double to_number(const char* text) noexcept;
[[nodiscard]] double to_number(std::string_view text) noexcept;

// Numbers given where a text is expected are taken as they are, rounded to the nearest double
// (ties to even) where they do not fit: to_number(std::int64_t{9007199254740993}) ==
// 9007199254740992. A float widens exactly; a double is returned unchanged. NaNs come back quiet
// with their sign and payload, as the floating-point unit loads them, on every build: a
// signalling NaN gets its quiet bit (7FF0000000000001 -> 7FF8000000000001), and a float NaN's
// fraction goes to the top of the double's (7F800001 -> 7FF8000020000000, FFC00000 ->
// FFF8000000000000).
[[nodiscard]] double to_number(std::uint8_t value) noexcept;
[[nodiscard]] double to_number(std::int16_t value) noexcept;
[[nodiscard]] double to_number(std::int32_t value) noexcept;
[[nodiscard]] double to_number(std::int64_t value) noexcept;
[[nodiscard]] double to_number(float value) noexcept;
[[nodiscard]] double to_number(double value) noexcept;

}  // namespace numtext
