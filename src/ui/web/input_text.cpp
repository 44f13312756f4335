#include "ui/web/input_text.h"

#include "numtext/text.h"

namespace ui::web {
namespace {

constexpr bool is_surrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDFFF; }
constexpr bool is_high_surrogate(char16_t unit) noexcept {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

constexpr std::size_t pair(std::uint8_t lead, std::uint8_t trail, std::uint8_t out[2]) noexcept {
  out[0] = lead;
  out[1] = trail;
  return 2;
}

}  // namespace

std::size_t gbk_of(char16_t unit, std::uint8_t out[2]) noexcept {
  if (unit == 0) return 0;
  if (unit < 0x80) {
    out[0] = static_cast<std::uint8_t>(unit);
    return 1;
  }
  // Row A3 of GBK holds the full-width forms U+FF01..U+FF5D in order, except that its place for
  // U+FF04 ("＄", which GBK keeps at A1 E7) holds U+FFE5 ("￥"), and its last place U+FFE3.
  if (unit >= 0xFF01 && unit <= 0xFF5D && unit != 0xFF04)
    return pair(0xA3, static_cast<std::uint8_t>(unit - 0xFF01 + 0xA1), out);
  switch (unit) {
    case 0x3000: return pair(0xA1, 0xA1, out);  // ideographic space
    case 0xFF5E: return pair(0xA1, 0xAB, out);  // full-width tilde
    case 0x2606: return pair(0xA1, 0xEE, out);  // white star
    case 0x2605: return pair(0xA1, 0xEF, out);  // black star
    case 0xFFE5: return pair(0xA3, 0xA4, out);  // full-width yen sign
    case 0xFFE3: return pair(0xA3, 0xFE, out);  // full-width macron
    default: return pair(stand_in_lead, stand_in_trail, out);
  }
}

char* text_from_utf16(const char16_t* units, std::size_t length) noexcept {
  if (units == nullptr) return nullptr;
  std::size_t end = 0;
  while (end < length && units[end] != 0) ++end;
  if (end == 0) return nullptr;
  // At most two bytes a unit; a surrogate pair gives two in all.
  char* text = numtext::allocate_text(2 * end + 1);
  std::size_t at = 0;
  const std::size_t written = gbk_piece(units, end, at, text, 2 * end);
  text[written] = '\0';
  return text;
}

std::size_t gbk_piece(const char16_t* units, std::size_t length, std::size_t& at, char* out,
                      std::size_t room) noexcept {
  std::size_t written = 0;
  while (at < length && units[at] != 0) {
    std::uint8_t bytes[2];
    std::size_t count;
    std::size_t width = 1;
    if (is_surrogate(units[at])) {
      if (is_high_surrogate(units[at]) && at + 1 < length && is_low_surrogate(units[at + 1]))
        width = 2;
      count = pair(stand_in_lead, stand_in_trail, bytes);
    } else {
      count = gbk_of(units[at], bytes);
    }
    if (written + count > room) break;
    for (std::size_t b = 0; b < count; ++b) out[written++] = static_cast<char>(bytes[b]);
    at += width;
  }
  return written;
}

}  // namespace ui::web
