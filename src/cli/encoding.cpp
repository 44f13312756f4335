#include "cli/encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    if (lead < 0x80) {
      p += ascii_length(
          std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
      continue;
    }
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

namespace {

// The length of the longest beginning of bytes[0, n) that does not end inside a character: a
// lead byte among the last four whose sequence would go past the end starts the cut character.
// Anything else (whole characters, stray trail bytes, bytes that no UTF-8 has) is left whole for
// is_valid_utf8 to judge.
std::size_t whole_characters(const char* bytes, std::size_t n) noexcept {
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto b = static_cast<unsigned char>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a trail byte
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

// utf8_to_gbk's sink: the whole text into a string.
class Append final : public Utf8ToGbk::Sink {
 public:
  explicit Append(std::string& out) noexcept : out_(out) {}
  void put(std::string_view gbk) override { out_ += gbk; }

 private:
  std::string& out_;
};

}  // namespace

Conversion utf8_to_gbk(std::string_view utf8, std::string& gbk) {
  gbk.clear();
  Append sink(gbk);
  Utf8ToGbk stream(sink);
  stream.feed(utf8);
  return stream.finish();
}

void Utf8ToGbk::feed_pieces(std::string_view utf8) {
  while (!utf8.empty() && !invalid_) {
    if (carried_ == 0) {
      // ASCII goes to the sink as it stands, where the converter would have taken it, in blocks
      // as converted text does; the rest of the piece goes on through the converter.
      const std::size_t ascii = ascii_length(utf8);
      if (ascii != 0) {
        if (fault_ == Conversion::ok) fault_ = ascii_;
        for (std::size_t at = 0; fault_ == Conversion::ok && at < ascii; at += block)
          sink_.put(utf8.substr(at, ascii - at < block ? ascii - at : block));
        utf8.remove_prefix(ascii);
        continue;
      }
    }
    const std::size_t take = utf8.size() < block - carried_ ? utf8.size() : block - carried_;
    std::memcpy(work_.data() + carried_, utf8.data(), take);
    utf8.remove_prefix(take);
    const std::size_t n = carried_ + take;
    const std::size_t whole = whole_characters(work_.data(), n);
    if (!is_valid_utf8(std::string_view(work_.data(), whole))) {
      invalid_ = true;  // nothing after this can make the text good
      return;
    }
    if (fault_ == Conversion::ok && whole != 0) convert(whole);
    carried_ = n - whole;
    std::memmove(work_.data(), work_.data() + whole, carried_);
  }
}

Conversion Utf8ToGbk::take_result() noexcept {
  Conversion result = fault_;
  if (invalid_ || carried_ != 0) result = Conversion::invalid_input;
  begun_ = false;
  invalid_ = false;
  fault_ = Conversion::ok;
  carried_ = 0;
  return result;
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

// Without code page 936 the system refuses every character; ASCII too.
Conversion converter_fault(UINT code_page, Conversion refused) noexcept {
  static const bool valid = IsValidCodePage(code_page) != 0;
  return valid ? Conversion::ok : refused;
}

}  // namespace

Conversion Utf8ToGbk::ascii_fault() noexcept {
  return converter_fault(gbk_code_page, Conversion::unmappable);
}

void Utf8ToGbk::begin() noexcept { begun_ = true; }

void Utf8ToGbk::convert(std::size_t length) {
  begin();
  const int wide_size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, work_.data(), static_cast<int>(length),
                          wide_.data(), static_cast<int>(wide_.size()));
  if (wide_size <= 0) {
    fault_ = Conversion::invalid_input;
    return;
  }
  // No best-fit mapping: a character without its own GBK form must be reported, not turned
  // into a look-alike or "?". No character's GBK form is longer than its UTF-8 form, so out_
  // holds the block.
  BOOL defaulted = FALSE;
  const int n =
      WideCharToMultiByte(gbk_code_page, WC_NO_BEST_FIT_CHARS, wide_.data(), wide_size, out_.data(),
                          static_cast<int>(out_.size()), nullptr, &defaulted);
  if (n <= 0 || defaulted) {
    fault_ = Conversion::unmappable;
    return;
  }
  sink_.put(std::string_view(out_.data(), static_cast<std::size_t>(n)));
}

Conversion Utf8ToGbk::finish() { return take_result(); }

Conversion gbk_to_utf8(std::string_view gbk, std::string& utf8) {
  utf8.clear();
  if (gbk.empty()) return Conversion::ok;
  if (ascii_length(gbk) == gbk.size()) {
    if (converter_fault(gbk_code_page, Conversion::invalid_input) != Conversion::ok)
      return Conversion::invalid_input;
    utf8.assign(gbk);
    return Conversion::ok;
  }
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

  bool open() const noexcept { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void reset() noexcept { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }  // initial shift state

  // One block of a streamed text, through the buffer out[0, size) into the sink. On EILSEQ,
  // `eilseq` tells what a bad sequence means in this direction.
  Conversion run_block(std::string_view in, char* out, std::size_t size, Utf8ToGbk::Sink& sink,
                       Conversion eilseq) {
    char* in_ptr = const_cast<char*>(in.data());  // iconv's signature; it only reads
    std::size_t in_left = in.size();
    while (in_left != 0) {
      char* out_ptr = out;
      std::size_t out_left = size;
      const std::size_t r = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      const int error = errno;
      if (out_left != size) sink.put(std::string_view(out, size - out_left));
      if (r == static_cast<std::size_t>(-1) && error != E2BIG) {
        return error == EILSEQ ? eilseq : Conversion::invalid_input;  // EINVAL: cut sequence
      }
    }
    return Conversion::ok;
  }

  // The end of a streamed text: any shift state ended.
  Conversion end_block(char* out, std::size_t size, Utf8ToGbk::Sink& sink) {
    char* out_ptr = out;
    std::size_t out_left = size;
    if (iconv(cd_, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
      return Conversion::invalid_input;
    }
    if (out_left != size) sink.put(std::string_view(out, size - out_left));
    return Conversion::ok;
  }

  // A whole text. On EILSEQ, `eilseq` tells what a bad sequence means in this direction.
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
  iconv_t cd_;
};

Converter& to_gbk() {
  static Converter converter("CP936", "UTF-8");
  return converter;
}

}  // namespace

Conversion Utf8ToGbk::ascii_fault() noexcept {
  return to_gbk().open() ? Conversion::ok : Conversion::no_converter;
}

void Utf8ToGbk::begin() noexcept {
  begun_ = true;
  if (!to_gbk().open()) {
    fault_ = Conversion::no_converter;
    return;
  }
  to_gbk().reset();
}

void Utf8ToGbk::convert(std::size_t length) {
  if (!begun_) begin();
  if (fault_ != Conversion::ok) return;
  // The input is known to be well-formed, so a bad sequence here is a character that GBK lacks.
  fault_ = to_gbk().run_block(std::string_view(work_.data(), length), out_.data(), out_.size(),
                              sink_, Conversion::unmappable);
}

Conversion Utf8ToGbk::finish() {
  if (!invalid_ && carried_ == 0 && fault_ == Conversion::ok) {
    // A text that never reached the converter (ASCII, or nothing) leaves no state to end.
    fault_ = begun_ ? to_gbk().end_block(out_.data(), out_.size(), sink_) : ascii_;
  }
  return take_result();
}

Conversion gbk_to_utf8(std::string_view gbk, std::string& utf8) {
  static Converter converter("UTF-8", "CP936");
  if (ascii_length(gbk) == gbk.size()) {
    utf8.clear();
    if (!converter.open()) return Conversion::no_converter;
    utf8.assign(gbk);
    return Conversion::ok;
  }
  return converter.run(gbk, utf8, Conversion::invalid_input);
}

#endif

}  // namespace cli
