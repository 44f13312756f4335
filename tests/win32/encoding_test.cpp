// The layer's code-page boundary: Texts (GBK) to UTF-16 and back, with code page 936 named
// explicitly, whatever the system's ANSI code page.
#include "ui/win32/encoding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "numtext/text.h"
#include "numtext/to_number.h"
#include "ui/web/input_text.h"

namespace {

struct Pair {
  const char* gbk;      // a Text, as the program holds it
  const wchar_t* wide;  // what Windows sees
};

// The literals on the left are compiled to GBK; the wide ones are UTF-16.
const Pair pairs[] = {
    {"10000", L"10000"},
    {"计算", L"\u8BA1\u7B97"},
    {"１２．５", L"\uFF11\uFF12\uFF0E\uFF15"},  // full-width digits, as an input method types them
    {"更多软件", L"\u66F4\u591A\u8F6F\u4EF6"},
    {"a 吴 W", L"a \u5434 W"},
    {"运行时出错!\r\n", L"\u8FD0\u884C\u65F6\u51FA\u9519!\r\n"},
};

TEST(Widen, ConvertsGbkTextsToUtf16) {
  for (const Pair& p : pairs) {
    const ui::win32::Utf16 wide = ui::win32::widen(p.gbk);
    EXPECT_EQ(std::wstring(wide.get()), std::wstring(p.wide)) << p.gbk;
    EXPECT_EQ(wide.size(), std::wcslen(p.wide));
  }
}

TEST(Widen, TreatsTheAbsentTextAsEmpty) {
  EXPECT_STREQ(ui::win32::widen(nullptr).get(), L"");
  EXPECT_STREQ(ui::win32::widen("").get(), L"");
  EXPECT_EQ(ui::win32::widen("abc", 0).size(), 0u);
  EXPECT_STREQ(ui::win32::widen("abc", 2).get(), L"ab");
}

TEST(Narrow, ConvertsUtf16ToNewGbkTexts) {
  for (const Pair& p : pairs) {
    char* text = ui::win32::narrow(p.wide, std::wcslen(p.wide));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), std::string(p.gbk)) << p.gbk;
    numtext::release_text(text);
  }
}

TEST(Narrow, GivesNoTextForEmptyAndAQuestionMarkForWhatGbkLacks) {
  EXPECT_EQ(ui::win32::narrow(L"", 0), nullptr);
  EXPECT_EQ(ui::win32::narrow(nullptr, 3), nullptr);
  // U+1F600 (a surrogate pair) has no GBK form.
  const wchar_t emoji[] = L"1\U0001F6002";
  char* text = ui::win32::narrow(emoji, std::wcslen(emoji));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], '1');
  EXPECT_EQ(text[std::strlen(text) - 1], '2');
  EXPECT_NE(std::strchr(text, '?'), nullptr);
  numtext::release_text(text);
}

TEST(Narrow, RoundTripsAMebibyteText) {
  // What a paste of 1 MiB into a box hands the Calculate handler.
  std::vector<wchar_t> big(1u << 20, L'9');
  big[1000] = L'\uFF11';  // one full-width digit: two GBK bytes
  char* text = ui::win32::narrow(big.data(), big.size());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::strlen(text), big.size() + 1);
  EXPECT_EQ(std::memcmp(text + 1000, "１", 2), 0);
  const ui::win32::Utf16 back = ui::win32::widen(text);
  EXPECT_EQ(back.size(), big.size());
  EXPECT_EQ(std::wmemcmp(back.get(), big.data(), big.size()), 0);
  numtext::release_text(text);
}

// Characters that GBK lacks become the code page's default character "?", which ends a number
// like any other character that is none: no best-fit look-alike stands in for them ("1²" is 1,
// not 12; "1Ð5" is 1, not 1e5). The page reads them the same way (ui/web/input_text.h), and so
// does the companion, which refuses them.
TEST(Narrow, GivesNoLookAlikesForWhatGbkLacks) {
  struct Case {
    std::u16string_view typed;
    std::uint64_t number;  // bits
  };
  // clang-format off
  const Case cases[] = {
      {u"1\u00B2", 0x3FF0000000000000},      // superscript two
      {u"1\u00B3", 0x3FF0000000000000},      // superscript three
      {u"1\u00B9" u"5", 0x3FF0000000000000}, // superscript one
      {u"\u00B2" u"5", 0},
      {u"\u00AD" u"5", 0},                   // soft hyphen: no minus
      {u"1\u00AD" u"5", 0x3FF0000000000000},
      {u"1\u00D0" u"5", 0x3FF0000000000000}, // capital eth: no exponent letter D
      {u"1\u00F0" u"5", 0x3FF0000000000000}, // small eth: no exponent letter d
      {u"7e\u00AD" u"7", 0x401C000000000000},
      {u"\u00B9.5", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto* wide = reinterpret_cast<const wchar_t*>(c.typed.data());
    char* text = ui::win32::narrow(wide, c.typed.size());
    char* page = ui::web::text_from_utf16(c.typed.data(), c.typed.size());
    const double window_number = numtext::to_number(text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(window_number), c.number)
        << "typed " << testing::PrintToString(std::u16string(c.typed)) << ", read as \""
        << (text != nullptr ? text : "") << "\"";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(window_number),
              std::bit_cast<std::uint64_t>(numtext::to_number(page)))
        << "the page reads it otherwise";
    numtext::release_text(text);
    numtext::release_text(page);
  }
}

}  // namespace
