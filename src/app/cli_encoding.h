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

}  // namespace cli
