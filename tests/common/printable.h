#pragma once
// A text for a failure message: printable ASCII as it is, every other byte as \xHH.
//
//   printable("1.5") == "1.5"      printable("1\t5\xA3") == "1\\x095\\xA3"
#include <string>
#include <string_view>

namespace test_support {

[[nodiscard]] inline std::string printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

}  // namespace test_support
