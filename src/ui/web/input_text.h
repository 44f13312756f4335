#pragma once
// What the page's edit boxes hold (UTF-16, as the browser gives it) as the Text that the program
// reads: the GBK bytes that the Windows program's conversion (code page 936) gives for every
// character that to_number's folding knows, and one fixed two-byte code for every other
// non-ASCII character.
//
// to_number treats every two-byte character that folding does not know alike: it ends the
// number, or stands where no number begins. A full GBK table would only give such characters
// other codes of that kind, so the Numbers are the same (tests/web proves it against the
// system's full converter for every UTF-16 unit). Best-fit look-alikes are never used: "²"
// is no "2" here.
//
//   text_from_utf16(u"10000", 5)       // "10000"
//   text_from_utf16(u"１２．５", 4)     // A3 B1 A3 B2 A3 AE A3 B5: folds to "12.5"
//   text_from_utf16(u"　８％", 3)       // A1 A1 A3 B8 A3 A5: folds to " 8%"
//   text_from_utf16(u"约8", 2)          // A1 F5 38: "约" has no folding, so the stand-in code
//   text_from_utf16(u"", 0)             // nullptr: an empty box gives no text
//
// A U+0000 ends the text, as it ends a Text. A surrogate pair, or a surrogate standing alone,
// gives one stand-in code.
#include <cstddef>
#include <cstdint>

namespace ui::web {

// The two bytes given for every non-ASCII character that folding does not know: "□" (A1 F5),
// which GBK has and folding leaves as it is.
inline constexpr std::uint8_t stand_in_lead = 0xA1;
inline constexpr std::uint8_t stand_in_trail = 0xF5;

// The GBK bytes of one UTF-16 unit that is no surrogate: 1 byte for ASCII, 2 for the characters
// that folding knows and for the stand-in; writes them to `out` and returns their count.
// U+0000 gives 0: it ends a Text.
//
//   gbk_of(u'8', out)     // 1: 38
//   gbk_of(u'８', out)    // 2: A3 B8
//   gbk_of(u'￥', out)    // 2: A3 A4 (folds to "$")
//   gbk_of(u'é', out)     // 2: A1 F5, the stand-in
std::size_t gbk_of(char16_t unit, std::uint8_t out[2]) noexcept;

// A new Text (numtext::allocate_text) with the GBK bytes of `length` units; nullptr when it
// would be empty.
[[nodiscard]] char* text_from_utf16(const char16_t* units, std::size_t length) noexcept;

// The same bytes a piece at a time, for texts read as they are converted: the GBK bytes of the
// units from `at` on, whole characters only, into out until `room` (at least 2) bytes would be
// passed, or the units end, or a U+0000 ends them; moves `at` past the units converted and
// returns the bytes written. 0 means the text has ended. text_from_utf16 is one such piece.
//
//   std::size_t at = 0;
//   gbk_piece(u"８天", 2, at, out, 3)   // 2: A3 B8, at == 1 (天 would not fit)
//   gbk_piece(u"８天", 2, at, out, 3)   // 2: A1 F5, at == 2
//   gbk_piece(u"８天", 2, at, out, 3)   // 0: the end
std::size_t gbk_piece(const char16_t* units, std::size_t length, std::size_t& at, char* out,
                      std::size_t room) noexcept;

}  // namespace ui::web
