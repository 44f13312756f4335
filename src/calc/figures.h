#pragma once
// The figures of the calculator face, the page's face made for people beside the window: for the
// texts of amount, days and rate, how the window reads each of them, the return it shows, the
// exact return beside it, the amount plus the return, and the window's return for the usual
// terms. Every figure is a text. The window's are its own (calc/window_return.h); the others are
// exact decimal arithmetic (calc/exact_return.h and the sums here), with no floating point.
//
//   figures("10000", "7", "8"):
//     window.result "15.34", exact "15.34", same, total "10015.34", difference "0.00",
//     terms "15.34" (7 days), "65.75" (30), "197.26" (90), "394.52" (180), "800" (365)
//   figures("18250", "69", "5.03"):    window "173.53", exact "173.54", difference "0.01"
//   figures("10000.5", "7", "8"):      total "10015.84" (10000.5 + 15.34)
//   figures("10,000", "7", "8"):       amount read as "10", ignored text from byte 2;
//                                      window "0.02", total "10.02"
//   figures("1000", "365", "1.234499999999996"):  rate used "1.2345" (changed); window "12.35",
//                                      exact "12.34", difference "-0.01"
//   figures("1e308", "0", "1000"):     window "-1.#IND", not a number: no total, no difference
//
// Texts may be of any length. An Input reads one piece by piece and keeps only what the figures
// need (numtext/scan_stream.h): each byte is read once, the bytes after the number only to see
// whether they are white space, and a long text costs no memory. GBK bytes, as a field holds
// them; a zero byte ends a text. No allocation, no state; safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/exact_return.h"
#include "calc/window_return.h"
#include "numtext/number_to_text.h"
#include "numtext/scan_stream.h"

namespace calc {

// How the window reads one field's text.
struct Reading {
  enum class Outcome : std::uint8_t {
    number,        // a number, white space around it at most: read as written
    blank,         // empty or white space only: read as 0
    no_number,     // no number at its start ("abc", "-", "."): read as 0
    ignored_text,  // a number with more after it ("10,000", "1万", "8%"): the rest is ignored
    long_number,   // more significant digits than the exact figures take (100)
    infinite,      // beyond the range of a Number ("1e400"): read as an infinity
    vanishing,     // not zero, yet below the range of a Number ("1e-400"): read as 0
  };
  Outcome kind = Outcome::blank;
  bool negative = false;         // what the window reads is below zero
  std::uint64_t number_end = 0;  // ignored_text: the bytes up to the end of the number
  std::size_t read_as_length = 0;
  char read_as[numtext::max_text_length + 1] = {};  // the Text of the Number read

  [[nodiscard]] constexpr std::string_view read_as_view() const noexcept {
    return {read_as, read_as_length};
  }
};

// One field's text, fed in pieces.
class Input {
 public:
  // The next bytes of the text, in whole characters: a piece never ends inside a two-byte code.
  void feed(std::string_view bytes) noexcept;

  [[nodiscard]] Reading reading() const noexcept;
  // A short text with the Number that the window reads from the whole text.
  [[nodiscard]] numtext::ShortNumberText window_text() const noexcept {
    return number_.short_text();
  }
  // scan_exact_decimal of the whole text.
  [[nodiscard]] numtext::ExactDecimal exact() const noexcept { return exact_.result(); }

 private:
  numtext::ScanStream number_;
  numtext::ExactScanStream exact_;
  std::uint64_t fed_ = 0;          // bytes before the end of the text
  std::uint64_t visible_end_ = 0;  // bytes up to the end of the last character not white space
  bool ended_ = false;             // a zero byte has come
};

[[nodiscard]] Input input_of(std::string_view text) noexcept;

// A sum in whole cents, written with two decimals ("10015.34", "-0.01", "0.00").
struct Cents {
  enum class Status : std::uint8_t {
    ok,
    no_return,  // the window's return is no number ("1.#INF", "-1.#IND")
    no_exact,   // a text's exact value is not known (more than 100 significant digits)
    too_large,  // beyond the room of the sum (not reached by the figures' inputs)
  };
  static constexpr std::size_t max_length = 400;
  Status status = Status::ok;
  std::size_t length = 0;
  char text[max_length + 1] = {};  // zero-terminated

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
};

// A decimal written plainly ("1.2345", "0.005", "120") or, when that would take more than 24
// digits, as d.ddd e±n ("1.234567890123e+30").
struct Decimal {
  static constexpr std::size_t max_length = 40;
  std::size_t length = 0;
  char text[max_length + 1] = {};

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
};

// An amount of money as people read it: two decimals and a "," between every three digits of
// the whole part ("80,000.00", "-1,311,032.76", "0.00"), from a decimal text of at most two
// decimals and no exponent ("80000", "986.3", "-1311032.76", as the returns and the sums are
// written). A zero has no sign ("-0" gives "0.00"). Any other text gives an empty Money.
//
//   money_of("800") == "800.00"        money_of("25003.6") == "25,003.60"
//   money_of("1.234e+012") == ""       money_of("1.#INF") == ""
struct Money {
  static constexpr std::size_t max_length = Cents::max_length + Cents::max_length / 3 + 2;
  std::size_t length = 0;
  char text[max_length + 1] = {};

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
};

[[nodiscard]] Money money_of(std::string_view decimal) noexcept;

// Whether the window's text of a return is that return written to the cent: a number below
// 10^11 in magnitude, which its 13 digits carry with both decimals ("15.34", "800",
// "99999999999.99"); not "123456789012.5" nor "1.#INF".
[[nodiscard]] bool carries_cents(std::string_view window_text) noexcept;

inline constexpr int term_count = 5;
inline constexpr std::string_view term_days[term_count] = {"7", "30", "90", "180", "365"};

struct Figures {
  Reading amount, days, rate;
  WindowReturn window;  // 编辑框4 and 编辑框5 after a click
  enum class Shown : std::uint8_t { number, infinite, not_a_number };
  Shown shown = Shown::number;  // what the window's return is
  ExactReturn exact;
  bool same = false;  // same_value(window.result, exact)
  Cents total;        // the amount as written plus the window's return, halves away from zero
  Cents difference;   // the exact return less the window's
  Cents exact_total;  // the amount as written plus the exact return
  // The rate in percent that the window computes with: its fraction (taken at 13 digits) as the
  // window reads it back, times 100; changed when that is not the rate as written. An infinite
  // rate's fraction "1.#INF" reads back as 1: 100 %.
  Decimal rate_used;
  bool rate_changed = false;
  WindowReturn terms[term_count];  // the window's return for term_days at this amount and rate
  Cents term_totals[term_count];   // the amount as written plus each of them
};

[[nodiscard]] Figures figures(const Input& amount, const Input& days, const Input& rate) noexcept;
[[nodiscard]] Figures figures(std::string_view amount, std::string_view days,
                              std::string_view rate) noexcept;

}  // namespace calc
