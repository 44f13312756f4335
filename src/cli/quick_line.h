#pragma once
// The companion's quick way: a plain line of the default mode or of --exact computed with calc's
// numbers alone, without the window, and written as the window's way would write it. A plain
// line is ASCII from 0x01 to 0x7F with exactly two tabs and no text longer than plain_text_max
// bytes; any other line goes the general way (cli/batch.h), which says what is wrong with it or
// streams its long texts. The bytes are the general way's, line for line
// (tests/cli/batch_test.cpp and fuzz/fuzz_companion.cpp hold the two together).
//
//   cli::QuickLine quick;
//   std::string out;
//   if (auto fields = cli::plain_fields("10000\t7\t8")) {
//     const auto& [amount, days, rate] = fields->texts;
//     quick.append_calculate(amount, days, rate, '\t', out);  // out == "0.08\t15.34"
//   }
//   cli::QuickLine::append_exact(*cli::plain_fields("10000\t7\t8"), out);
//                                                    // appends "15.34\t15.34\t="
//   cli::plain_fields("10000\t7");                   // nullopt: two texts
//   cli::plain_fields("１\t7\t8");                   // nullopt: not ASCII
//
// Links calc and numtext only: no window, no encoding conversion (ASCII is its own GBK and
// UTF-8, which the caller makes sure of).
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "calc/window_return.h"

namespace cli {

// The most bytes of a text that the window's way keeps as they stand, and so the longest text
// of a plain line.
inline constexpr std::size_t plain_text_max = 64;

// The three texts of a plain line: amount, days, rate.
struct PlainFields {
  std::string_view texts[3];
};

// The places of the two tabs of `line` (without its LF) when it is plain; {0, 0}, which no plain
// line has, when it is not. Small enough to come back in registers.
struct PlainTabs {
  std::size_t first = 0;
  std::size_t second = 0;

  [[nodiscard]] constexpr bool plain() const noexcept { return second != 0; }
};
[[nodiscard]] PlainTabs plain_tabs(std::string_view line) noexcept;

// The three texts of a plain line at its tabs.
[[nodiscard]] constexpr PlainFields fields_at(std::string_view line, PlainTabs tabs) noexcept {
  return {{line.substr(0, tabs.first), line.substr(tabs.first + 1, tabs.second - tabs.first - 1),
           line.substr(tabs.second + 1)}};
}

// The texts of `line` (without its LF) when it is plain, else nullopt.
[[nodiscard]] inline std::optional<PlainFields> plain_fields(std::string_view line) noexcept {
  const PlainTabs tabs = plain_tabs(line);
  if (!tabs.plain()) return std::nullopt;
  return fields_at(line, tabs);
}

class QuickLine {
 public:
  QuickLine() noexcept;

  // The default mode's two results of the texts: the rate fraction, `separator`, the return,
  // appended to out. Lines in a row often share their rate, whose fraction is kept while the
  // rate text stays the same.
  void append_calculate(std::string_view amount, std::string_view days, std::string_view rate,
                        char separator, std::string& out);

  // --exact's three results, tab-separated: the window's return, the exact return, and "=" or
  // "!=" (whether the two have the same value), appended to out. False, with nothing appended,
  // for texts beyond the limits of --exact, whose message the general way gives.
  static bool append_exact(const PlainFields& fields, std::string& out);

 private:
  std::array<char, plain_text_max> rate_text_{};
  std::size_t rate_length_ = 0;
  calc::RateFraction rate_fraction_;
};

}  // namespace cli
