#pragma once
// The scanner: the first three steps of to_number (numtext/to_number.h). It folds full-width
// characters, skips leading white space and reads the number at the start of a text into the
// pair (N, X) whose value ±N × 10^X the conversion then rounds.
//
//   fold_fullwidth: full-width GBK characters read as their single-byte forms ("１２．５" as
//     "12.5", "－" as "-", the ideographic space as " "); the text is folded as it is read, no
//     copy is made.
//   Leading bytes 09..0D and 20 are skipped.
//   scan_number: [+-] digits ["." digits] | "." digits, then [EeDd][+-]digits if digits follow
//     the letter. At most 24 significant digits are kept in N (a 25th rounds half up into the
//     24th; the rest only move the decimal exponent X), trailing zeros of N go into X, and the
//     exponent's value is held at 5201 once it passes 5200.
//
// How the scan is made fast without changing a bit of its result: docs/design.md, "The
// scanner".
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace numtext {

// The white space skipped before a number: bytes 09..0D and 20, read after folding (so the
// ideographic space counts too).
//
//   is_space(' ') and is_space('\t') and is_space('\r')      !is_space('0'), !is_space(0)
[[nodiscard]] constexpr bool is_space(unsigned char folded) noexcept {
  return folded == ' ' || (folded >= 0x09 && folded <= 0x0D);
}

// The bound on decimal exponents. A pair's X beyond it gives ±inf or ±0 whatever N: N has at
// most 25 significant digits, so for X > 5200 the value N × 10^X is above 10^5200, past the
// largest Significand80 (about 1.19 × 10^4932), and for X < -5200 it is below 10^-5175, under
// the smallest non-zero one (about 3.4 × 10^-4932); the power tables need reach no further.
//
// A written exponent past the bound is held at ±exponent_held and is then added to the digits'
// own exponent like any other (the digits before the point raise X, the zeros after it lower
// it). So a held exponent alone does not decide the result; the sum does:
//
//   "1e5202", "1e99999"                          X = 5201: 1.#INF
//   "1" and 10,000 zeros, then "e-10000"         X = 10000 - 5201 = 4799: 1.#INF, not 0
//   "0." and 5,200 zeros, then "1e5202"          X = -5201 + 5201 = 0: 1, not 1.#INF
//   "0." and 5,199 zeros, then "1e5202"          X = -5200 + 5201 = 1: 10
inline constexpr std::int32_t exponent_bound = 5200;
inline constexpr std::int32_t exponent_held = exponent_bound + 1;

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

// Reads `text` through fold_fullwidth, past leading white space, and scans the number at its
// start. A zero byte ends the text. Linear in the number's length; no allocation, no state.
[[nodiscard]] ScanResult scan_number(std::string_view text) noexcept;

}  // namespace numtext
