#include "numtext/scan.h"

#include "numtext/detail/scanner.h"
#include "numtext/detail/text_readers.h"

namespace numtext {

std::size_t fold_fullwidth(std::string_view text, char* out) noexcept {
  const char* p = text.data();
  const char* const end = p + text.size();
  std::size_t n = 0;
  for (;;) {
    const FoldedChar c = fold_fullwidth(p, end);
    if (c.width == 0) break;
    if (c.byte >= 0x80) {  // no single-byte form: both bytes as they stand
      out[n++] = p[0];
      out[n++] = p[1];
    } else {
      out[n++] = static_cast<char>(c.byte);
    }
    p += c.width;
  }
  out[n] = '\0';
  return n;
}

ScanResult scan_number(std::string_view text) noexcept {
  return detail::scan(detail::BoundedText{text.data() + text.size()}, text.data());
}

}  // namespace numtext
