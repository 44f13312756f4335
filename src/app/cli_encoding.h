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
// Embedded NUL bytes convert like any other character.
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
#include <string>
#include <string_view>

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
  explicit Utf8ToGbk(Sink& sink) noexcept : sink_(sink) {}
  Utf8ToGbk(const Utf8ToGbk&) = delete;
  Utf8ToGbk& operator=(const Utf8ToGbk&) = delete;

  // The next bytes of the text. After the first fault nothing more goes to the sink, but the
  // rest is still checked: bad UTF-8 anywhere makes the text invalid_input, even after a
  // character that GBK lacks.
  void feed(std::string_view utf8);

  // The result for the whole text. A sequence cut short by the end of the text is invalid.
  // The stream then starts again with an empty text.
  [[nodiscard]] Conversion finish();

  // The most bytes converted at a time, and so the most that one put() receives.
  static constexpr std::size_t block = 4096;

 private:
  void begin() noexcept;                      // the converter ready for a new text
  void convert(std::size_t length);  // work_[0, length): whole, well-formed characters

  Sink& sink_;
  bool begun_ = false;      // begin() has run for this text
  bool invalid_ = false;    // not UTF-8
  Conversion fault_ = Conversion::ok;  // what the converter reported first
  std::size_t carried_ = 0;            // bytes of a character cut at the end of the last piece
  std::array<char, block> work_{};     // UTF-8 of whole characters, the carried ones first
  std::array<char, block> out_{};      // GBK
#ifdef _WIN32
  std::array<wchar_t, block> wide_{};
#endif
};

}  // namespace cli
