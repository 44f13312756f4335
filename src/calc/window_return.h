#pragma once
// The window's return from three texts, without a window: what a click on 计算 leaves in
// 编辑框4 (the rate fraction) and 编辑框5 (the return) when the three inputs hold these texts.
// The steps are those of the Calculate handler (calc/calculate.h), on the same arithmetic
// (calc/detail/window_arithmetic.h); only the trip of the rate fraction through 编辑框4 is left
// out. That trip gives back the bytes written: number_to_text writes ASCII, which every layer
// keeps as it is (tests/calc/window_return_test.cpp holds this function against the handler).
//
//   window_return("10000", "7", "8")             -> rate_fraction "0.08", result "15.34"
//   window_return("1000", "365", "1.234499999999996") -> "0.012345", "12.35"
//   window_return("1e308", "0", "1000")          -> "10", "-1.#IND"
//   window_return("", "abc", "8")                -> "0.08", "0"
//
// The texts are GBK bytes as a field holds them; a zero byte ends a text. No allocation, no
// state; safe on any thread.
#include <cstddef>
#include <string_view>

#include "numtext/number_to_text.h"

namespace calc {

struct WindowReturn {
  double result_number = 0;  // the rounded return, whose Text is `result`
  std::size_t rate_fraction_length = 0;
  std::size_t result_length = 0;
  char rate_fraction[numtext::max_text_length + 1] = {};  // zero-terminated
  char result[numtext::max_text_length + 1] = {};         // zero-terminated

  [[nodiscard]] constexpr std::string_view rate_fraction_view() const noexcept {
    return {rate_fraction, rate_fraction_length};
  }
  [[nodiscard]] constexpr std::string_view result_view() const noexcept {
    return {result, result_length};
  }
};

[[nodiscard]] WindowReturn window_return(std::string_view amount, std::string_view days,
                                         std::string_view rate) noexcept;

// The first steps alone: what 编辑框4 shows for a rate text and the rate fraction read back from
// it, which is all that the rest of the click takes from the rate. A run over many lines keeps
// it while the rate text stays the same, as it often does from one line to the next.
//
//   rate_fraction("8")  -> text "0.08", number bits 3FB47AE147AE147B
//   rate_fraction("-0") -> text "0", number +0
struct RateFraction {
  double number = 0;
  std::size_t length = 0;
  char text[numtext::max_text_length + 1] = {};  // zero-terminated

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
};
[[nodiscard]] RateFraction rate_fraction(std::string_view rate) noexcept;

// The rest of the click, from the rate fraction of the rate text:
// window_return(amount, days, rate_fraction(rate)) == window_return(amount, days, rate).
[[nodiscard]] WindowReturn window_return(std::string_view amount, std::string_view days,
                                         const RateFraction& rate) noexcept;

// The Text of 编辑框5 alone, window_return(amount, days, rate).result_view(), for a caller that
// writes it where it wants it: into out with a terminating zero (numtext::max_text_length + 1
// bytes), its length returned. The usual returns take their Text from their whole number of
// hundredths (calc::rounded_hundredths), without the rounding's last division.
std::size_t write_shown_return(std::string_view amount, std::string_view days,
                               const RateFraction& rate, char* out) noexcept;

}  // namespace calc
