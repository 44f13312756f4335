#pragma once
// Encoding conversion for the command-line companion: its input and output are UTF-8, the
// program's Texts are GBK (code page 936). The platform's own converter does the work: iconv on
// Linux, MultiByteToWideChar/WideCharToMultiByte with code page 936 on Windows, so the companion
// maps characters exactly as the system it runs on does.
//
//   std::string gbk;
//   cli::utf8_to_gbk("\xEF\xBC\x91\xEF\xBC\x92", gbk);  // "１２" in UTF-8: Conversion::ok,
//                                                        // gbk holds A3 B1 A3 B2
//   cli::utf8_to_gbk("\xFF", gbk);                 // Conversion::invalid_input: not UTF-8
//   cli::utf8_to_gbk("\xF0\x9F\x98\x80", gbk);     // Conversion::unmappable: U+1F600 has no GBK
//   form std::string utf8; cli::gbk_to_utf8("\xA3\xB1", utf8);            // Conversion::ok, utf8
//   holds EF BC 91 ("１") cli::gbk_to_utf8("\xA3", utf8);                //
//   Conversion::invalid_input: lead byte at the end
//
// The output string is replaced, not appended to; after a failure it holds nothing useful.
// Embedded NUL bytes convert like any other character. ASCII, on which the two encodings agree,
// is copied as it stands (the converter is only asked whether it is there).
//
// Utf8ToGbk is utf8_to_gbk fed piece by piece, for texts too long to be held: the pieces may be
// cut anywhere, inside a character too, and the GBK bytes go to a sink as they are converted, a
// block of at most 4 KiB at a time. finish() gives what utf8_to_gbk gives for the whole text;
// the sink has then had the whole GBK text when the result is ok (after a failure, some of it).
//
//   struct Collect : cli::Utf8ToGbk::Sink {
//     std::string gbk;
//     void put(std::string_view bytes) override { gbk += bytes; }
//   } collect;
//   cli::Utf8ToGbk stream(collect);
//   stream.feed("\xEF\xBC");  stream.feed("\x91");   // "１" cut after its second byte
//   stream.finish();                                 // Conversion::ok, collect.gbk == "\xA3\xB1"
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/words.h"

namespace cli {

enum class Conversion {
  ok,
  invalid_input,  // the bytes are not well-formed in the source encoding
  unmappable,     // well-formed, but a character has no equivalent in the target encoding
  no_converter,   // the system offers no converter between the two encodings
};

// True when `bytes` is well-formed UTF-8: shortest forms only, no surrogates (U+D800..U+DFFF),
// nothing above U+10FFFF. "" is well-formed.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes) noexcept;

// The length of the longest beginning of `bytes` that is ASCII (bytes below 0x80), read eight
// bytes at a time. UTF-8 and GBK agree on ASCII, so such bytes need no conversion either way:
// ascii_length("12.5\xA3\xB1") is 4.
[[nodiscard]] inline std::size_t ascii_length(std::string_view bytes) noexcept {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* p = begin;
  for (; end - p >= 32; p += 32) {  // four words at once: the long runs
    std::uint64_t w[4];
    std::memcpy(w, p, sizeof w);
    if (((w[0] | w[1] | w[2] | w[3]) & high_bits) != 0) break;
  }
  for (; end - p >= 8; p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if ((w & high_bits) != 0) break;
  }
  // The last bytes (fewer than eight) in two loads that may overlap, the usual case of a short
  // text; the first byte above 0x7F among them is found one byte at a time.
  const auto left = static_cast<std::size_t>(end - p);
  if (left >= 8) {
    // The word loop stopped at a byte above 0x7F: found below.
  } else if (left >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, end - 4, 4);
    if (((a | b) & 0x80808080u) == 0) return bytes.size();
  } else if (left >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, p, 2);
    std::memcpy(&b, end - 2, 2);
    if (((a | b) & 0x8080u) == 0) return bytes.size();
  }
  while (p != end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - begin);
}

[[nodiscard]] Conversion utf8_to_gbk(std::string_view utf8, std::string& gbk);
[[nodiscard]] Conversion gbk_to_utf8(std::string_view gbk, std::string& utf8);

class Utf8ToGbk {
 public:
  class Sink {
   public:
    virtual void put(std::string_view gbk) = 0;

   protected:
    ~Sink() = default;
  };

  // The sink is borrowed; it must outlive the stream.
  explicit Utf8ToGbk(Sink& sink) noexcept : sink_(sink), ascii_(ascii_fault()) {}
  Utf8ToGbk(const Utf8ToGbk&) = delete;
  Utf8ToGbk& operator=(const Utf8ToGbk&) = delete;

  // The next bytes of the text. After the first fault nothing more goes to the sink, but the
  // rest is still checked: bad UTF-8 anywhere makes the text invalid_input, even after a
  // character that GBK lacks.
  void feed(std::string_view utf8) {
    // The usual piece, a short one of ASCII with no character cut before it, at once.
    if (carried_ == 0 && utf8.size() <= block && ascii_length(utf8) == utf8.size()) {
      if (fault_ == Conversion::ok && !utf8.empty()) fault_ = ascii_;
      if (fault_ == Conversion::ok && !utf8.empty()) sink_.put(utf8);
      return;
    }
    feed_pieces(utf8);
  }

  // Whether the text's next bytes, when all of them are ASCII, would go to the sink as they
  // stand: no character is cut before them, no fault has come, and the system's converter takes
  // ASCII. A caller that holds such bytes may then take them itself instead of feeding them; it
  // feeds them otherwise.
  [[nodiscard]] bool passes_ascii() const noexcept {
    return carried_ == 0 && fault_ == Conversion::ok && ascii_ == Conversion::ok;
  }

  // The result for the whole text. A sequence cut short by the end of the text is invalid.
  // The stream then starts again with an empty text.
  [[nodiscard]] Conversion finish();

  // The most bytes converted at a time, and so the most that one put() receives.
  static constexpr std::size_t block = 4096;

 private:
  static Conversion ascii_fault() noexcept;  // ok when the converter would take ASCII
  void feed_pieces(std::string_view utf8);   // feed() in blocks, through the converter
  void begin() noexcept;                     // the converter ready for a new text
  void convert(std::size_t length);          // work_[0, length): whole, well-formed characters
  Conversion take_result() noexcept;         // the text's result; the stream starts afresh

  Sink& sink_;
  const Conversion ascii_;             // ascii_fault(), asked once
  bool begun_ = false;                 // begin() has run for this text
  bool invalid_ = false;               // not UTF-8
  Conversion fault_ = Conversion::ok;  // what the converter reported first
  std::size_t carried_ = 0;            // bytes of a character cut at the end of the last piece
  std::array<char, block> work_{};     // UTF-8 of whole characters, the carried ones first
  std::array<char, block> out_{};      // GBK
#ifdef _WIN32
  std::array<wchar_t, block> wide_{};
#endif
};

}  // namespace cli
