// What the page's edit boxes hold, as the Text the program reads: the characters that folding
// knows get the GBK bytes of code page 936, every other character one stand-in code, and the
// Numbers are those that the system's full converter gives (iconv natively, code page 936 under
// Wine; there is no full converter in the WebAssembly build, which runs the tables alone).
#include "ui/web/input_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bits.h"
#include "numtext/text.h"
#include "numtext/to_number.h"

#if defined(_WIN32)
#include <windows.h>
#define QUENVAR_SYSTEM_CONVERTER 1
#elif defined(__linux__)
#include <iconv.h>
#define QUENVAR_SYSTEM_CONVERTER 1
#endif

namespace {

using ui::web::text_from_utf16;

using test_support::bits;

// The bytes of a converted text ("" for no text), released at once.
std::string converted(std::u16string_view units) {
  char* text = text_from_utf16(units.data(), units.size());
  std::string bytes = text != nullptr ? text : "";
  numtext::release_text(text);
  return bytes;
}

std::string hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (const char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(c));
    out += b;
  }
  return out;
}

struct BytesCase {
  char16_t unit;
  const char* gbk;
  const char* what;
};

TEST(InputText, FoldingCharactersGetTheirGbkBytesAndOthersTheStandIn) {
  const BytesCase cases[] = {
      {u'7', "7", "ASCII as it is"},
      {u'\x7F', "\x7F", "the last ASCII unit"},
      {u'０', "\xA3\xB0", "full-width digit zero"},
      {u'９', "\xA3\xB9", "full-width digit nine"},
      {u'．', "\xA3\xAE", "full-width full stop"},
      {u'＋', "\xA3\xAB", "full-width plus"},
      {u'－', "\xA3\xAD", "full-width minus"},
      {u'Ｅ', "\xA3\xC5", "full-width E"},
      {u'ｄ', "\xA3\xE4", "full-width d"},
      {u'！', "\xA3\xA1", "first of row A3"},
      {u'｝', "\xA3\xFD", "last full-width form of row A3"},
      {u'％', "\xA3\xA5", "full-width percent"},
      {u'￥', "\xA3\xA4", "full-width yen sign, in the place of U+FF04"},
      {u'￣', "\xA3\xFE", "full-width macron"},
      {u'～', "\xA1\xAB", "full-width tilde"},
      {u'　', "\xA1\xA1", "ideographic space"},
      {u'☆', "\xA1\xEE", "white star"},
      {u'★', "\xA1\xEF", "black star"},
      {u'＄', "\xA1\xF5", "full-width dollar: GBK keeps it at A1 E7, which folds to nothing"},
      {u'约', "\xA1\xF5", "a character that folding does not know"},
      {u'²', "\xA1\xF5", "no best fit: superscript two is no 2"},
      {u'\u00AD', "\xA1\xF5", "no best fit: a soft hyphen is no minus"},
      {u'€', "\xA1\xF5", "euro sign (code page 936 has it as the single byte 80)"},
      {u'\uFFFD', "\xA1\xF5", "replacement character"},
  };
  for (const BytesCase& c : cases)
    EXPECT_EQ(hex(converted(std::u16string_view(&c.unit, 1))), hex(c.gbk)) << c.what;
}

TEST(InputText, TextsEndAtNulAndSurrogatesGiveOneStandIn) {
  EXPECT_EQ(text_from_utf16(u"", 0), nullptr);
  EXPECT_EQ(text_from_utf16(nullptr, 3), nullptr);
  // A byte after an escape is a literal of its own: kept on one line.
  // clang-format off
  EXPECT_EQ(text_from_utf16(u"\0" "5", 2), nullptr) << "NUL first: an empty Text";
  EXPECT_EQ(converted(std::u16string_view(u"1\0" "5", 3)), "1");
  EXPECT_EQ(hex(converted(u"1\U0001F600" "2")), hex("1\xA1\xF5" "2")) << "a surrogate pair";
  EXPECT_EQ(hex(converted(u"1\xD83D" "2")), hex("1\xA1\xF5" "2")) << "a high surrogate alone";
  EXPECT_EQ(hex(converted(u"1\xDE00" "2")), hex("1\xA1\xF5" "2")) << "a low surrogate alone";
  // clang-format on
  EXPECT_EQ(hex(converted(u"\xD83D")), hex("\xA1\xF5")) << "a high surrogate at the end";
  EXPECT_EQ(hex(converted(u"１２．５％")), hex("\xA3\xB1\xA3\xB2\xA3\xAE\xA3\xB5\xA3\xA5"));
}

// Pieces of every size give the bytes of the whole text, cut between characters only: a
// surrogate pair is one character, and a piece never ends inside a two-byte code.
// clang-format off
TEST(InputText, PiecesJoinToTheWholeText) {
  const std::u16string texts[] = {
      u"10000", u"１２．５％", u"1\U0001F600" u"2\U0001F600", u"\xD83D" u"8\xDE00" u"天",
      u"　８％ 约", std::u16string(u"12\0" u"34", 5), u"",
  };
  for (const std::u16string& text : texts) {
    const std::string whole = converted(text);
    for (std::size_t room = 2; room <= 5; ++room) {
      std::string joined;
      std::size_t at = 0;
      char piece[5];
      std::size_t n;
      while ((n = ui::web::gbk_piece(text.data(), text.size(), at, piece, room)) != 0) {
        EXPECT_LE(n, room);
        EXPECT_TRUE(n == room || n + 1 == room || at == text.size() || text[at] == 0)
            << "a piece stops early only where a two-byte code would not fit";
        joined.append(piece, n);
      }
      EXPECT_EQ(hex(joined), hex(whole)) << hex(converted(text)) << " room " << room;
      EXPECT_TRUE(at == text.size() || text[at] == 0) << "read up to the end or the NUL";
    }
  }
  std::size_t at = 0;
  char out[3];
  EXPECT_EQ(ui::web::gbk_piece(u"８天", 2, at, out, 3), 2u);
  EXPECT_EQ(at, 1u) << "天 would not fit";
  EXPECT_EQ(ui::web::gbk_piece(u"８天", 2, at, out, 3), 2u);
  EXPECT_EQ(hex(std::string(out, 2)), hex("\xA1\xF5"));
  EXPECT_EQ(ui::web::gbk_piece(u"８天", 2, at, out, 3), 0u);
}

struct NumberCase {
  const char16_t* typed;
  std::uint64_t number;
};
// clang-format on

TEST(InputText, TypedTextsGiveTheWindowsNumbers) {
  const NumberCase cases[] = {
      {u"10000", 0x40C3880000000000},
      {u"１００００", 0x40C3880000000000},
      {u"　８", 0x4020000000000000},
      {u"８％", 0x4020000000000000},
      {u"１２．５", 0x4029000000000000},
      {u"－３", 0xC008000000000000},
      {u"１ｅ３", 0x408F400000000000},
      {u"１Ｄ＋３", 0x408F400000000000},
      {u"100元", 0x4059000000000000},
      {u"约8", 0},
      {u"￥100", 0},
      {u"1²", 0x3FF0000000000000},
      {u"1ð5", 0x3FF0000000000000},
      {u"\u00AD"
       u"5",
       0},
      {u"1\U0001F6002", 0x3FF0000000000000},
  };
  for (const NumberCase& c : cases) {
    const std::u16string_view typed(c.typed);
    char* text = text_from_utf16(typed.data(), typed.size());
    EXPECT_EQ(bits(numtext::to_number(text != nullptr ? text : "")), c.number)
        << hex(text != nullptr ? text : "");
    numtext::release_text(text);
  }
}

#if defined(QUENVAR_SYSTEM_CONVERTER)

// One UTF-16 unit, or a pair, in code page 936 by the system's own converter without best fit;
// what it cannot represent becomes "?", the code page's default character.
class SystemConverter {
 public:
#if defined(_WIN32)
  std::string gbk(std::u16string_view units) const {
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    const int n = static_cast<int>(units.size());
    char out[16];
    const int written =
        WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, n, out, sizeof out, "?", nullptr);
    return written > 0 ? std::string(out, static_cast<std::size_t>(written)) : "?";
  }
#else
  SystemConverter() : cd_(iconv_open("CP936", "UTF-16LE")) {}
  ~SystemConverter() {
    if (ok()) iconv_close(cd_);
  }
  SystemConverter(const SystemConverter&) = delete;
  SystemConverter& operator=(const SystemConverter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string gbk(std::u16string_view units) const {
    char in[8];
    std::size_t in_left = 0;
    for (char16_t u : units) {
      in[in_left++] = static_cast<char>(u & 0xFF);
      in[in_left++] = static_cast<char>(u >> 8);
    }
    char out[16];
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1))
      return "?";
    return std::string(out, sizeof out - out_left);
  }

 private:
  iconv_t cd_;
#endif
};

bool folding_knows(const std::string& gbk) {
  if (gbk.size() != 2) return false;
  const auto lead = static_cast<unsigned char>(gbk[0]);
  const auto trail = static_cast<unsigned char>(gbk[1]);
  if (lead == 0xA3) return trail >= 0xA1 && trail <= 0xFE;
  return lead == 0xA1 && (trail == 0xA1 || trail == 0xAB || trail == 0xEE || trail == 0xEF);
}

// The contexts that tell every kind of folded character apart: a digit, the point and the
// exponent letters change "7?7"; signs and white space change "?7"; exponent signs "7e?7".
const char* const before[] = {"", "7", "7e"};
const char* const after[] = {"7", "7", "7"};

TEST(InputText, SameNumbersAsTheSystemConverterForEveryUnit) {
  const SystemConverter system;
#if !defined(_WIN32)
  ASSERT_TRUE(system.ok()) << "iconv has no CP936";
#endif
  int mismatches = 0;
  int byte_mismatches = 0;
  auto check = [&](std::u16string_view units) {
    const std::string full = system.gbk(units);
    const std::string ours = converted(units);
    // The characters that folding knows carry exactly the system's bytes.
    if ((folding_knows(full) || folding_knows(ours)) && full != ours && ++byte_mismatches <= 5)
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(units[0]) << ": system "
                    << hex(full) << ", ours " << hex(ours);
    for (std::size_t i = 0; i < std::size(before); ++i) {
      const std::string a = std::string(before[i]) + full + after[i];
      const std::string b = std::string(before[i]) + ours + after[i];
      if (bits(numtext::to_number(a.c_str())) != bits(numtext::to_number(b.c_str())) &&
          ++mismatches <= 5)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(units[0]) << " in context "
                      << before[i] << "_" << after[i] << ": system " << hex(a) << ", ours "
                      << hex(b);
    }
  };
  for (std::uint32_t u = 1; u <= 0xFFFF; ++u) {
    const auto unit = static_cast<char16_t>(u);
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    check(std::u16string_view(&unit, 1));
  }
  const char16_t pair[] = {0xD83D, 0xDE00};  // U+1F600
  check(std::u16string_view(pair, 2));
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(byte_mismatches, 0);
}

#endif

}  // namespace
