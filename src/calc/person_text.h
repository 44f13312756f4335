#pragma once
// How the calculator face reads what people type into a field, before the window's grammar sees
// it: the usual ways of writing a number become the plain text they mean, and the face then
// computes with that text exactly as the window does. The window, the companion and their
// grammar are not touched: this is the face's own reading, over the field's UTF-16 units, since
// the characters it knows ("万", "元", "¥", the no-break and thin spaces) are not all among
// those that the field's GBK text keeps apart.
//
// The rules, in the order a text is read (after white space around it is dropped):
//   - full-width characters fold as the window folds them ("１２．５" is "12.5", "－" is "-");
//   - grouping: "," "，" "'" or a space (ordinary, no-break U+00A0, thin U+2009) between groups
//     of exactly three digits, one kind of separator in a number, in its whole part only:
//     "1,000,000", "10 000", "1'000", "2,500.50" (2500.50); "1,5", "1.000,50", "10 5", "0,500"
//     are not read;
//   - amount: "¥" "￥" "元" "RMB" "CNY" (one of them, before or after, a space between allowed);
//     days: "天" after; rate: "%" "％" after;
//   - "万" and "亿" after the number multiply it by 10^4 and 10^8, exactly: the point moves
//     ("1.5万" is "15000", "2亿" is "200000000", "0.5万元" is "5000"); not with an exponent;
//   - the number is the window's: [+-] digits ["." digits] | "." digits, then [EeDd][+-]digits.
//
//   read_person_text(u"1,000,000", PersonField::amount)  // read_as, "1000000"
//   read_person_text(u"¥5000", PersonField::amount)       // read_as, "5000"
//   read_person_text(u"1.5万", PersonField::amount)       // read_as, "15000"
//   read_person_text(u"7天", PersonField::days)           // read_as, "7"
//   read_person_text(u"８％", PersonField::rate)          // read_as, "8"
//   read_person_text(u" 10000 ", PersonField::amount)     // as_typed, "10000"
//   read_person_text(u"1,5", PersonField::amount)         // unreadable, ""
//   read_person_text(u"5000 7", PersonField::amount)      // unreadable: two numbers
//   read_person_text(u"   ", PersonField::amount)         // empty, ""
//
// as_typed: the text, white space around it aside (as the window skips it: 09..0D, 20, U+3000),
// is already the plain text; the face computes with the text as typed. A text longer than
// person_text_bound units once the white space around it is dropped is as_typed too, with no
// plain text: it goes to the window's reading unchanged, which streams it (calc/figures.h), so a
// long paste costs what it costs now (only its first person_text_bound units after the white
// space before it are looked at here). A zero unit ends the text, as it ends the window's.
// Pure, no allocation, no state; safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace calc {

enum class PersonField : std::uint8_t { amount, days, rate };

inline constexpr std::size_t person_text_bound = 1024;

struct PersonText {
  enum class Kind : std::uint8_t {
    as_typed,    // used as typed
    read_as,     // read as `text`, which differs from what was typed
    unreadable,  // no number can be read from it ("abc", "1,5", two numbers)
    empty,       // nothing but white space
  };
  // A plain text is at most the folded text less its marks, plus "0" and eight zeros of 亿.
  static constexpr std::size_t max_length = person_text_bound + 9;
  Kind kind = Kind::empty;
  std::size_t length = 0;          // of text; 0 for unreadable, empty and long texts
  char text[max_length + 1] = {};  // ASCII, zero-terminated

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
};

[[nodiscard]] PersonText read_person_text(std::u16string_view units, PersonField field) noexcept;

}  // namespace calc
