#pragma once
// A text of single bytes written in its full-width GBK forms: every printable ASCII character
// as 0xA3 followed by the character plus 0x80, the space as the ideographic space, anything
// else as it stands. The scanners fold these back, so a text and its full-width form must read
// as the same number, through the folding table from the first byte.
//
//   full_width("-1.5e3") == "\xA3\xAD\xA3\xB1\xA3\xAE\xA3\xB5\xA3\xE5\xA3\xB3"
//   full_width(" 7\t")   == "\xA1\xA1\xA3\xB7\t"
#include <string>
#include <string_view>

namespace test_support {

inline std::string full_width(std::string_view text) {
  std::string wide;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      wide += "\xA1\xA1";
    } else if (c >= 0x21 && c <= 0x7E) {
      wide += static_cast<char>(0xA3);
      wide += static_cast<char>(c + 0x80);
    } else {
      wide += ch;
    }
  }
  return wide;
}

}  // namespace test_support
