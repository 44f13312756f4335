// The calculator face's reading of what people type: each way of writing a number gives the
// plain text it means, or is not read; the window computes with that plain text as it does when
// the plain text is typed into it; and the figures written as money.
#include "calc/person_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "calc/figures.h"
#include "window_click.h"

namespace {

using calc::PersonField;
using calc::PersonText;
using Kind = calc::PersonText::Kind;

constexpr PersonField A = PersonField::amount;
constexpr PersonField D = PersonField::days;
constexpr PersonField R = PersonField::rate;

struct PersonCase {
  PersonField field;
  std::u16string_view typed;
  Kind kind;
  std::string_view plain;
};

const PersonCase person_cases[] = {
    // Plain texts, used as typed; the window's white space around them does not count.
    {A, u"10000", Kind::as_typed, "10000"},
    {A, u" 10000\t", Kind::as_typed, "10000"},
    {A, u"\u300010000", Kind::as_typed, "10000"},
    {A, u"-2.5e3", Kind::as_typed, "-2.5e3"},
    {A, u"+.5", Kind::as_typed, "+.5"},
    {A, u"5.", Kind::as_typed, "5."},
    {A, u"1D3", Kind::as_typed, "1D3"},
    {R, u"8", Kind::as_typed, "8"},
    {A, u"1e400", Kind::as_typed, "1e400"},
    {A, u"-0", Kind::as_typed, "-0"},
    // Grouping: three digits a group, one kind of separator.
    {A, u"1,000,000", Kind::read_as, "1000000"},
    {A, u"1\uFF0C000\uFF0C000", Kind::read_as, "1000000"},
    {A, u"10 000", Kind::read_as, "10000"},
    {A, u"10\u00A0000", Kind::read_as, "10000"},
    {A, u"10\u2009000", Kind::read_as, "10000"},
    {A, u"1 000\u00A0000", Kind::read_as, "1000000"},
    {A, u"1'000", Kind::read_as, "1000"},
    {A, u"2,500.50", Kind::read_as, "2500.50"},
    {A, u"-1,234.5", Kind::read_as, "-1234.5"},
    {A, u"10000\u00A0", Kind::read_as, "10000"},
    {A, u"1,5", Kind::unreadable, ""},
    {A, u"1.000,50", Kind::unreadable, ""},
    {A, u"1,0000", Kind::unreadable, ""},
    {A, u"1000,000", Kind::unreadable, ""},
    {A, u"1,000'000", Kind::unreadable, ""},
    {A, u"1,000 000", Kind::unreadable, ""},
    {A, u"1,000.000,5", Kind::unreadable, ""},
    {A, u",000", Kind::unreadable, ""},
    {A, u"0,500", Kind::unreadable, ""},
    {A, u"012,500", Kind::unreadable, ""},
    {A, u"0.500", Kind::as_typed, "0.500"},
    {A, u"1,", Kind::unreadable, ""},
    // Currency and units, each in its own field.
    {A, u"\u00A55000", Kind::read_as, "5000"},
    {A, u"\uFFE55000", Kind::read_as, "5000"},
    {A, u"5000\u5143", Kind::read_as, "5000"},
    {A, u"5000 \u5143", Kind::read_as, "5000"},
    {A, u"RMB 5,000", Kind::read_as, "5000"},
    {A, u"5000cny", Kind::read_as, "5000"},
    {A, u"\uFF23\uFF2E\uFF39\uFF15\uFF10\uFF10\uFF10", Kind::read_as, "5000"},
    {A, u"-\u00A55000", Kind::read_as, "-5000"},
    {A, u"\u00A5-5000", Kind::read_as, "-5000"},
    {A, u"\u00A55000\u5143", Kind::unreadable, ""},
    {A, u"\u00A5", Kind::unreadable, ""},
    {A, u"5000\u5929", Kind::unreadable, ""},
    {A, u"$5000", Kind::unreadable, ""},
    {D, u"7\u5929", Kind::read_as, "7"},
    {D, u"90 \u5929", Kind::read_as, "90"},
    {D, u"7\u5143", Kind::unreadable, ""},
    {R, u"8%", Kind::read_as, "8"},
    {R, u"\uFF18\uFF05", Kind::read_as, "8"},
    {R, u"3.5 %", Kind::read_as, "3.5"},
    {R, u"8%%", Kind::unreadable, ""},
    {D, u"8%", Kind::unreadable, ""},
    // 万 and 亿: the point moves, exactly.
    {A, u"5\u4E07", Kind::read_as, "50000"},
    {A, u"1.5\u4E07", Kind::read_as, "15000"},
    {A, u"2\u4EBF", Kind::read_as, "200000000"},
    {A, u"0.5\u4E07\u5143", Kind::read_as, "5000"},
    {A, u"1.23456\u4E07", Kind::read_as, "12345.6"},
    {A, u"0.00012\u4E07", Kind::read_as, "1.2"},
    {A, u"-1.50\u4E07", Kind::read_as, "-15000"},
    {A, u"1,200\u4E07", Kind::read_as, "12000000"},
    {A, u".000000015\u4EBF", Kind::read_as, "1.5"},
    {A, u"\u00A53\u4E07", Kind::read_as, "30000"},
    {D, u"1\u4E07\u5929", Kind::read_as, "10000"},
    {A, u"1e3\u4E07", Kind::unreadable, ""},
    {A, u"\u4E07", Kind::unreadable, ""},
    {A, u"1\u4E07\u4E07", Kind::unreadable, ""},
    // Full-width digits and signs fold as the window folds them.
    {A, u"\uFF11\uFF12\uFF0E\uFF15", Kind::read_as, "12.5"},
    {A, u"\uFF0D\uFF13", Kind::read_as, "-3"},
    {A, u"\uFF11\uFF45\uFF13", Kind::read_as, "1e3"},
    // Not read: no number, or more than one, or text around it.
    {A, u"abc", Kind::unreadable, ""},
    {A, u"12abc", Kind::unreadable, ""},
    {A, u"5000 7", Kind::unreadable, ""},
    {A, u"10 5", Kind::unreadable, ""},
    {A, u"1.2.3", Kind::unreadable, ""},
    {A, u"5+3", Kind::unreadable, ""},
    {A, u"1e", Kind::unreadable, ""},
    {A, u"1e+", Kind::unreadable, ""},
    {A, u"-", Kind::unreadable, ""},
    {A, u".", Kind::unreadable, ""},
    {A, u"--1", Kind::unreadable, ""},
    {A, u"- 5", Kind::unreadable, ""},
    {A, u"\u7EA68", Kind::unreadable, ""},
    {A, u"8\U0001F600", Kind::unreadable, ""},
    // Empty: nothing but white space of any kind.
    {A, u"", Kind::empty, ""},
    {A, u"   ", Kind::empty, ""},
    {A, u"\u00A0\u3000\u2009", Kind::empty, ""},
    // A zero unit ends the text, as it ends the window's.
    {A, std::u16string_view(u"1,000\0abc", 9), Kind::read_as, "1000"},
    {A,
     std::u16string_view(u"\0"
                         u"5",
                         2),
     Kind::empty, ""},
};

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::as_typed: return "as_typed";
    case Kind::read_as: return "read_as";
    case Kind::unreadable: return "unreadable";
    case Kind::empty: return "empty";
  }
  return "?";
}

std::string shown(std::u16string_view units) {
  std::string out;
  for (const char16_t u : units) {
    if (u >= 0x20 && u < 0x7F) {
      out += static_cast<char>(u);
    } else {
      char hex[12];
      std::snprintf(hex, sizeof hex, "<%04X>", static_cast<unsigned>(u));
      out += hex;
    }
  }
  return out;
}

TEST(PersonText, ReadsTheWaysPeopleWriteNumbers) {
  for (const PersonCase& c : person_cases) {
    const PersonText p = calc::read_person_text(c.typed, c.field);
    EXPECT_EQ(std::string(kind_name(p.kind)), kind_name(c.kind)) << shown(c.typed);
    EXPECT_EQ(p.view(), c.plain) << shown(c.typed);
    EXPECT_EQ(p.text[p.length], '\0');
  }
}

// The face computes with the plain text: its figures are the window's for that text typed into
// the window, for every row that reads.
TEST(PersonText, FiguresOfThePlainTextAreTheWindowsForIt) {
  for (const PersonCase& c : person_cases) {
    if (c.kind != Kind::read_as) continue;
    const std::string plain(c.plain);
    std::string texts[3] = {"10000", "7", "8"};
    texts[static_cast<int>(c.field)] = plain;
    const calc::Figures f = calc::figures(texts[0], texts[1], texts[2]);
    const calc_tests::Shown window = calc_tests::click_calculate(texts[0], texts[1], texts[2]);
    EXPECT_EQ(f.window.result_view(), window.result) << shown(c.typed);
    EXPECT_EQ(f.window.rate_fraction_view(), window.rate_fraction) << shown(c.typed);
    const calc::Reading reading = c.field == A ? f.amount : c.field == D ? f.days : f.rate;
    EXPECT_EQ(reading.kind, calc::Reading::Kind::number) << shown(c.typed);
  }
}

TEST(PersonText, WhiteSpaceAroundALongTextDoesNotCount) {
  std::u16string text = u"8%" + std::u16string(2100, u' ');
  PersonText p = calc::read_person_text(text, R);
  EXPECT_EQ(p.kind, Kind::read_as);
  EXPECT_EQ(p.view(), "8");
  text = std::u16string(2100, u'\u3000') + u"8";
  p = calc::read_person_text(text, R);
  EXPECT_EQ(p.kind, Kind::as_typed);
  EXPECT_EQ(p.view(), "8");
  // The text ends at a zero unit far beyond the bound, or at the white space before it.
  text = u"8%" + std::u16string(2100, u'\u00A0') + u'\0' + u"abc";
  p = calc::read_person_text(text, R);
  EXPECT_EQ(p.kind, Kind::read_as);
  EXPECT_EQ(p.view(), "8");
  text = u"8" + std::u16string(2100, u'x');
  EXPECT_EQ(calc::read_person_text(text, R).kind, Kind::as_typed);
  EXPECT_EQ(calc::read_person_text(text, R).length, 0U);
  EXPECT_EQ(calc::read_person_text(std::u16string(10'000'000, u' '), R).kind, Kind::empty);
}

// Beyond the bound the text goes to the window's own reading as it is, with no plain text; at
// the bound it is still read.
TEST(PersonText, ALongTextIsUsedAsTyped) {
  const std::size_t bound = calc::person_text_bound;
  const std::u16string at_bound = u"1,000" + std::u16string(bound - 5, u'0');
  EXPECT_EQ(calc::read_person_text(at_bound, A).kind, Kind::unreadable);
  const std::u16string digits(bound - 1, u'1');
  PersonText p = calc::read_person_text(digits + u"\u4EBF", A);
  EXPECT_EQ(p.kind, Kind::read_as);
  EXPECT_EQ(p.view(), std::string(bound - 1, '1') + "00000000");
  p = calc::read_person_text(u"1." + digits + u"\u4EBF", A);
  EXPECT_EQ(p.kind, Kind::as_typed);
  EXPECT_EQ(p.length, 0U);
  p = calc::read_person_text(u"10000" + std::u16string(10'000'000, u'\u5143'), A);
  EXPECT_EQ(p.kind, Kind::as_typed);
  EXPECT_EQ(p.length, 0U);
}

TEST(Money, TwoDecimalsAndGroupsOfThree) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0", "0.00"},
      {"-0", "0.00"},
      {"-0.00", "0.00"},
      {"0.01", "0.01"},
      {"-0.01", "-0.01"},
      {"800", "800.00"},
      {"986.3", "986.30"},
      {"1000", "1,000.00"},
      {"25003.6", "25,003.60"},
      {"80000", "80,000.00"},
      {"100000", "100,000.00"},
      {"1311032.76", "1,311,032.76"},
      {"-1311032.76", "-1,311,032.76"},
      {"99999999999.99", "99,999,999,999.99"},
      {"007", "7.00"},
      {"1.#INF", ""},
      {"-1.#IND", ""},
      {"1.234567890123e+015", ""},
      {"1.234", ""},
      {".5", ""},
      {"", ""},
      {"12a", ""},
  };
  for (const auto& [decimal, money] : cases)
    EXPECT_EQ(calc::money_of(decimal).view(), money) << decimal;
  const std::string long_sum = "1" + std::string(calc::Cents::max_length - 4, '0') + ".00";
  const calc::Money m = calc::money_of(long_sum);
  ASSERT_NE(m.length, 0U);
  EXPECT_LE(m.length, calc::Money::max_length);
  EXPECT_EQ(m.view().substr(0, 5), "1,000");
}

TEST(Money, TheWindowsTextCarriesTheCentsBelowTenToTheEleven) {
  const std::pair<std::string_view, bool> cases[] = {
      {"15.34", true},
      {"0", true},
      {"-0", true},
      {"800", true},
      {"99999999999.99", true},
      {"-99999999999.99", true},
      {"100000000000", false},
      {"123456789012.5", false},
      {"1.234567890123e+015", false},
      {"1.#INF", false},
      {"-1.#IND", false},
  };
  for (const auto& [text, carries] : cases) EXPECT_EQ(calc::carries_cents(text), carries) << text;
}

// The amount plus the exact return, and plus each term's return, summed exactly as the total.
TEST(Figures, TheAmountPlusTheExactReturnAndEachTerm) {
  calc::Figures f = calc::figures("18250", "69", "5.03");
  EXPECT_EQ(f.total.view(), "18423.53");
  EXPECT_EQ(f.exact_total.view(), "18423.54");
  f = calc::figures("10000.5", "7", "8");
  const std::string_view totals[] = {"10015.84", "10066.26", "10197.77", "10395.04", "10800.54"};
  for (int i = 0; i < calc::term_count; ++i) {
    EXPECT_EQ(f.term_totals[i].status, calc::Cents::Status::ok);
    EXPECT_EQ(f.term_totals[i].view(), totals[i]) << calc::term_days[i];
  }
  f = calc::figures("1e308", "0", "1000");
  EXPECT_EQ(f.total.status, calc::Cents::Status::no_return);
  EXPECT_EQ(f.term_totals[0].status, calc::Cents::Status::no_return);
  f = calc::figures(std::string(101, '1'), "7", "8");
  EXPECT_EQ(f.exact_total.status, calc::Cents::Status::no_exact);
}

}  // namespace
