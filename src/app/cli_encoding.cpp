#include "app/cli_encoding.h"

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#include <windows.h>

#include <climits>
#else
#include <cerrno>

#include <iconv.h>
#endif

namespace cli {

bool is_valid_utf8(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  while (p != end) {
    const unsigned lead = *p++;
    if (lead < 0x80) continue;
    std::size_t trail;
    unsigned low = 0x80, high = 0xBF;  // allowed range of the first trail byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      if (lead == 0xE0) low = 0xA0;   // overlong
      if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      if (lead == 0xF0) low = 0x90;   // overlong
      if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return false;  // a trail byte, C0/C1 (overlong) or F5..FF
    }
    if (static_cast<std::size_t>(end - p) < trail) return false;
    if (*p < low || *p > high) return false;
    for (std::size_t i = 1; i < trail; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += trail;
  }
  return true;
}

#ifdef _WIN32

namespace {

constexpr UINT gbk_code_page = 936;

// Both directions go through UTF-16. The sizes of a line in a 32-bit process stay far below
// INT_MAX; a larger one is refused rather than cut.
bool to_wide(UINT code_page, std::string_view in, std::wstring& wide) {
  if (in.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const int in_size = static_cast<int>(in.size());
  const int n =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), in_size, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), in_size, wide.data(), n) ==
         n;
}

}  // namespace

Conversion utf8_to_gbk(std::string_view utf8, std::string& gbk) {
  gbk.clear();
  if (utf8.empty()) return Conversion::ok;
  if (!is_valid_utf8(utf8)) return Conversion::invalid_input;
  std::wstring wide;
  if (!to_wide(CP_UTF8, utf8, wide)) return Conversion::invalid_input;
  // No best-fit mapping: a character without its own GBK form must be reported, not turned
  // into a look-alike or "?".
  BOOL defaulted = FALSE;
  const int wide_size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(gbk_code_page, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size,
                                    nullptr, 0, nullptr, &defaulted);
  if (n <= 0 || defaulted) return Conversion::unmappable;
  gbk.resize(static_cast<std::size_t>(n));
  if (WideCharToMultiByte(gbk_code_page, WC_NO_BEST_FIT_CHARS, wide.data(), wide_size, gbk.data(),
                          n, nullptr, &defaulted) != n ||
      defaulted)
    return Conversion::unmappable;
  return Conversion::ok;
}

Conversion gbk_to_utf8(std::string_view gbk, std::string& utf8) {
  utf8.clear();
  if (gbk.empty()) return Conversion::ok;
  std::wstring wide;
  if (!to_wide(gbk_code_page, gbk, wide)) return Conversion::invalid_input;
  const int wide_size = static_cast<int>(wide.size());
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return Conversion::unmappable;
  utf8.resize(static_cast<std::size_t>(n));
  if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), n, nullptr, nullptr) !=
      n)
    return Conversion::unmappable;
  return Conversion::ok;
}

#else

namespace {

// One conversion descriptor per direction, opened on first use and kept for the process.
class Converter {
 public:
  Converter(const char* to, const char* from) noexcept : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (open()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // On EILSEQ, `eilseq` tells what a bad sequence means in this direction.
  Conversion run(std::string_view in, std::string& out, Conversion eilseq) {
    out.clear();
    if (!open()) return Conversion::no_converter;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    char* in_ptr = const_cast<char*>(in.data());     // iconv's signature; it only reads
    std::size_t in_left = in.size();
    out.resize(in.size() + in.size() / 2 + 16);
    std::size_t used = 0;
    bool flushed = false;  // the last call, without input, ends any shift state
    while (!flushed) {
      char* out_ptr = out.data() + used;
      std::size_t out_left = out.size() - used;
      const bool flushing = in_left == 0;
      const std::size_t r = flushing ? iconv(cd_, nullptr, nullptr, &out_ptr, &out_left)
                                     : iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      used = out.size() - out_left;
      if (r != static_cast<std::size_t>(-1)) {
        flushed = flushing;
      } else if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else {
        return errno == EILSEQ ? eilseq : Conversion::invalid_input;  // EINVAL: cut sequence
      }
    }
    out.resize(used);
    return Conversion::ok;
  }

 private:
  bool open() const noexcept { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};

}  // namespace

Conversion utf8_to_gbk(std::string_view utf8, std::string& gbk) {
  gbk.clear();
  if (!is_valid_utf8(utf8)) return Conversion::invalid_input;
  static Converter converter("CP936", "UTF-8");
  // The input is known to be well-formed, so a bad sequence here is a character that GBK lacks.
  return converter.run(utf8, gbk, Conversion::unmappable);
}

Conversion gbk_to_utf8(std::string_view gbk, std::string& utf8) {
  static Converter converter("UTF-8", "CP936");
  return converter.run(gbk, utf8, Conversion::invalid_input);
}

#endif

}  // namespace cli
