// The calculator face's figures: how the window reads each text, the window's and the exact
// return side by side, the amount plus the return in exact decimal, the rate the window computes
// with, the usual terms; and that a text fed in pieces, or far longer than a field's, gives the
// figures of the whole text.
#include "calc/figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xorshift.h"

namespace {

using calc::Cents;
using calc::Figures;
using calc::Reading;
using Outcome = calc::Reading::Outcome;

std::string cents_of(const Cents& c) {
  switch (c.status) {
    case Cents::Status::ok: return std::string(c.view());
    case Cents::Status::no_return: return "(no return)";
    case Cents::Status::no_exact: return "(no exact)";
    case Cents::Status::too_large: return "(too large)";
  }
  return "?";
}

std::string exact_of(const calc::ExactReturn& e) {
  return e.status == calc::ExactReturn::Status::ok ? std::string(e.view()) : "(error)";
}

struct FiguresCase {
  const char* amount;
  const char* days;
  const char* rate;
  const char* window;
  const char* exact;
  bool same;
  const char* total;
  const char* difference;
};

TEST(Figures, WindowExactTotalAndDifference) {
  const FiguresCase cases[] = {
      {"10000", "7", "8", "15.34", "15.34", true, "10015.34", "0.00"},
      {"18250", "69", "5.03", "173.53", "173.54", false, "18423.53", "0.01"},
      {"16425.00", "90", "3.49", "141.34", "141.35", false, "16566.34", "0.01"},
      {"1000", "365", "1.234499999999996", "12.35", "12.34", false, "1012.35", "-0.01"},
      {"10000.5", "7", "8", "15.34", "15.34", true, "10015.84", "0.00"},
      {"10,000", "7", "8", "0.02", "0.02", true, "10.02", "0.00"},
      {"-10000", "7", "8", "-15.34", "-15.34", true, "-10015.34", "0.00"},
      {"1", "1", "-1", "0", "0", true, "1.00", "0.00"},
      // Halves of a cent in the amount go away from zero; the tail decides across the signs.
      {"100.555", "7", "0", "0", "0", true, "100.56", "0.00"},
      {"-100.555", "7", "0", "0", "0", true, "-100.56", "0.00"},
      {"100.554999", "7", "0", "0", "0", true, "100.55", "0.00"},
      {"-0.004", "7", "0", "0", "0", true, "0.00", "0.00"},
      {"0.005", "7", "0", "0", "0", true, "0.01", "0.00"},
      {"-0.005", "-1000000", "8", "1.1", "1.1", true, "1.10", "0.00"},      // 1.095
      {"-0.0050001", "-1000000", "8", "1.1", "1.1", true, "1.09", "0.00"},  // 1.0949999
      {"100.5450001", "7", "0", "0", "0", true, "100.55", "0.00"},
      {"-0.0051", "-1000000", "8", "1.12", "1.12", true, "1.11", "0.00"},    // 1.1149
      {"0.0009", "-9000000", "8", "-1.78", "-1.78", true, "-1.78", "0.00"},  // -1.7791
      // Beyond the range of a Number, and far inside it.
      {"1e-400", "7", "8", "0", "0", true, "0.00", "0.00"},
      {"1e-9999999999999999", "7", "8", "0", "(error)", false, "0.00", "(no exact)"},
      {"1e20", "365", "8", "8e+018", "8000000000000000000", true, "108000000000000000000.00",
       "0.00"},
      {"123456789012345678901234567890", "365", "8", "9.876543120988e+027",
       "9876543120987654312098765431.2", false, "133333332133333678901234567890.00",
       "-345687901234568.80"},
      {"1e308", "7", "1000", "1.#INF", "(error)", false, "(no return)", "(no return)"},
      {"1e308", "0", "1000", "-1.#IND", "0", false, "(no return)", "(no return)"},
      {"", "", "", "0", "0", true, "0.00", "0.00"},
  };
  for (const FiguresCase& c : cases) {
    const Figures f = calc::figures(c.amount, c.days, c.rate);
    const std::string what = std::string(c.amount) + " " + c.days + " " + c.rate;
    EXPECT_EQ(f.window.result_view(), c.window) << what;
    EXPECT_EQ(exact_of(f.exact), c.exact) << what;
    EXPECT_EQ(f.same, c.same) << what;
    EXPECT_EQ(cents_of(f.total), c.total) << what;
    EXPECT_EQ(cents_of(f.difference), c.difference) << what;
  }
}

TEST(Figures, TheLargestAmountAddsUpDigitForDigit) {
  const std::string amount = "1.7976931348623e308";
  const Figures f = calc::figures(amount, "0", "8");
  EXPECT_EQ(f.window.result_view(), "0");
  const std::string total = "17976931348623" + std::string(295, '0') + ".00";
  EXPECT_EQ(cents_of(f.total), total);
  const Figures sum = calc::figures(amount, "-365", "-100");
  EXPECT_EQ(sum.window.result_view(), "1.797693134862e+308");
  EXPECT_EQ(cents_of(sum.total), "35953862697243" + std::string(295, '0') + ".00");
}

TEST(Figures, WhatTheReturnIs) {
  EXPECT_EQ(calc::figures("10000", "7", "8").shown, Figures::Shown::number);
  EXPECT_EQ(calc::figures("1e308", "7", "1000").shown, Figures::Shown::infinite);
  EXPECT_EQ(calc::figures("1e308", "7", "-1000").shown, Figures::Shown::infinite);
  EXPECT_EQ(calc::figures("1e308", "0", "1000").shown, Figures::Shown::not_a_number);
  EXPECT_EQ(calc::figures("1e400", "0", "8").shown, Figures::Shown::not_a_number);
}

TEST(Figures, TooManyDigitsForTheExactFigures) {
  const std::string amount(101, '1');
  const Figures f = calc::figures(amount, "7", "8");
  EXPECT_EQ(f.amount.kind, Outcome::long_number);
  EXPECT_EQ(f.window.result_view(), "1.704718417047e+097");
  EXPECT_EQ(f.exact.status, calc::ExactReturn::Status::too_many_digits);
  EXPECT_EQ(f.exact.field, calc::ExactField::amount);
  EXPECT_EQ(cents_of(f.total), "(no exact)");
  EXPECT_EQ(cents_of(f.difference), "(no exact)");
  EXPECT_FALSE(f.same);
}

struct ReadingCase {
  const char* text;
  Outcome kind;
  const char* read_as;
  bool negative;
  std::uint64_t number_end;  // for ignored_text
};

TEST(Figures, HowTheWindowReadsAText) {
  const ReadingCase cases[] = {
      {"10000", Outcome::number, "10000", false, 0},
      {" 8 ", Outcome::number, "8", false, 0},
      {"　８\t", Outcome::number, "8", false, 0},
      {"１００００", Outcome::number, "10000", false, 0},
      {"0.1234567890123456789", Outcome::number, "0.1234567890123", false, 0},
      {"-10000", Outcome::number, "-10000", true, 0},
      {"-0", Outcome::number, "0", false, 0},
      {"+.5e4", Outcome::number, "5000", false, 0},
      {"", Outcome::blank, "0", false, 0},
      {"   ", Outcome::blank, "0", false, 0},
      {"　", Outcome::blank, "0", false, 0},
      {"abc", Outcome::no_number, "0", false, 0},
      {"-", Outcome::no_number, "0", false, 0},
      {".", Outcome::no_number, "0", false, 0},
      {"约8", Outcome::no_number, "0", false, 0},
      {"10,000", Outcome::ignored_text, "10", false, 2},
      {"1万", Outcome::ignored_text, "1", false, 1},
      {"8%", Outcome::ignored_text, "8", false, 1},
      {"８％", Outcome::ignored_text, "8", false, 2},
      {"  10000元", Outcome::ignored_text, "10000", false, 7},
      {"-10,000", Outcome::ignored_text, "-10", true, 3},
      {"1e", Outcome::ignored_text, "1", false, 1},
      {"1.2.3", Outcome::ignored_text, "1.2", false, 3},
      {"1e400", Outcome::infinite, "1.#INF", false, 0},
      {"-1e400", Outcome::infinite, "-1.#INF", true, 0},
      {"1e99999999999999999", Outcome::infinite, "1.#INF", false, 0},
      {"1e-400", Outcome::vanishing, "0", false, 0},
      {"-1e-99999999999999999", Outcome::vanishing, "0", false, 0},
      {"0e999999999999999999", Outcome::number, "0", false, 0},
  };
  for (const ReadingCase& c : cases) {
    const Reading r = calc::input_of(c.text).reading();
    EXPECT_EQ(r.kind, c.kind) << c.text;
    EXPECT_EQ(r.read_as_view(), c.read_as) << c.text;
    EXPECT_EQ(r.negative, c.negative) << c.text;
    if (c.kind == Outcome::ignored_text) {
      EXPECT_EQ(r.number_end, c.number_end) << c.text;
    }
  }
  // A zero byte ends the text: what follows it is not there.
  const Reading zero = calc::input_of(std::string_view("8\0abc", 5)).reading();
  EXPECT_EQ(zero.kind, Outcome::number);
  EXPECT_EQ(zero.read_as_view(), "8");
  EXPECT_EQ(calc::input_of(std::string(101, '9')).reading().kind, Outcome::long_number);
}

struct RateCase {
  const char* rate;
  const char* used;
  bool changed;
};

TEST(Figures, TheRateTheWindowComputesWith) {
  const RateCase cases[] = {
      {"8", "8", false},
      {"8%", "8", false},
      {"-8", "-8", false},
      {"0.005", "0.005", false},  // the fraction is written 5e-005
      {"abc", "0", false},
      {"1.234499999999996", "1.2345", true},
      {"7.123456789012345", "7.123456789012", true},
      {"123456789012345678", "123456789012300000", true},
      {"1e30", "1e+30", false},
      {"1.5e-30", "1.5e-30", false},
      {"1e-400", "0", true},
      {"1e400", "100", true},  // the fraction 1.#INF reads back as 1
      {"-1e400", "-100", true},
      {"1.00000000000000000000000000001", "1", true},
  };
  for (const RateCase& c : cases) {
    const Figures f = calc::figures("10000", "7", c.rate);
    EXPECT_EQ(f.rate_used.view(), c.used) << c.rate;
    EXPECT_EQ(f.rate_changed, c.changed) << c.rate;
  }
}

TEST(Figures, TheUsualTermsAreTheWindowsReturns) {
  const Figures f = calc::figures("10000", "7", "8");
  const char* const expected[] = {"15.34", "65.75", "197.26", "394.52", "800"};
  for (int i = 0; i < calc::term_count; ++i) EXPECT_EQ(f.terms[i].result_view(), expected[i]);
  const Figures g = calc::figures("１，０００元", "whatever", "３．６５％");
  for (int i = 0; i < calc::term_count; ++i) {
    EXPECT_EQ(g.terms[i].result_view(),
              calc::window_return("１，０００元", calc::term_days[i], "３．６５％").result_view());
  }
}

// Texts of the kinds people type and of the kinds they do not.
std::string random_text(test_support::Random& random) {
  static const char* const pieces[] = {"0",  "1",   "2",    "3", "4", "5",  "6",  "7", "8",  "9",
                                       "0",  "5",   "9",    ".", "e", "-",  "+",  " ", "１", "．",
                                       "e3", "e-9", "e308", ",", "%", "万", "　", "00"};
  std::string text;
  const int length = random.in(0, 16);
  for (int i = 0; i < length; ++i)
    text.append(pieces[random.in(0, static_cast<std::int32_t>(std::size(pieces)) - 1)]);
  return text;
}

// Whole characters of a GBK text: the places where a piece may end.
bool cut_allowed(std::string_view text, std::size_t at) {
  std::size_t i = 0;
  while (i < at) i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2u : 1u;
  return i == at;
}

calc::Input fed_in_pieces(std::string_view text, test_support::Random& random) {
  calc::Input in;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = from + static_cast<std::uint32_t>(random.in(1, 4));
    if (to > text.size()) to = text.size();
    while (!cut_allowed(text, to)) ++to;
    in.feed(text.substr(from, to - from));
    from = to;
  }
  return in;
}

void expect_same_figures(const Figures& a, const Figures& b, const std::string& what,
                         bool same_places = true) {
  for (const auto& [x, y] : {std::pair{&a.amount, &b.amount}, std::pair{&a.days, &b.days},
                             std::pair{&a.rate, &b.rate}}) {
    EXPECT_EQ(x->kind, y->kind) << what;
    EXPECT_EQ(x->read_as_view(), y->read_as_view()) << what;
    EXPECT_EQ(x->negative, y->negative) << what;
    if (same_places) {
      EXPECT_EQ(x->number_end, y->number_end) << what;
    }
  }
  EXPECT_EQ(a.window.result_view(), b.window.result_view()) << what;
  EXPECT_EQ(a.window.rate_fraction_view(), b.window.rate_fraction_view()) << what;
  EXPECT_EQ(exact_of(a.exact), exact_of(b.exact)) << what;
  EXPECT_EQ(a.same, b.same) << what;
  EXPECT_EQ(cents_of(a.total), cents_of(b.total)) << what;
  EXPECT_EQ(cents_of(a.difference), cents_of(b.difference)) << what;
  EXPECT_EQ(a.rate_used.view(), b.rate_used.view()) << what;
  EXPECT_EQ(a.rate_changed, b.rate_changed) << what;
  for (int i = 0; i < calc::term_count; ++i)
    EXPECT_EQ(a.terms[i].result_view(), b.terms[i].result_view()) << what;
}

TEST(Figures, RandomTextsAgreeWithTheWindowAndTheExactReturnWholeOrInPieces) {
  test_support::Random random{0xC2B2AE3D27D4EB4Fu};
  for (int i = 0; i < 3000; ++i) {
    const std::string amount = random_text(random);
    const std::string days = random_text(random);
    const std::string rate = random_text(random);
    const std::string what = '"' + amount + "\" \"" + days + "\" \"" + rate + '"';
    const Figures f = calc::figures(amount, days, rate);
    const calc::WindowReturn window = calc::window_return(amount, days, rate);
    EXPECT_EQ(f.window.result_view(), window.result_view()) << what;
    EXPECT_EQ(f.window.rate_fraction_view(), window.rate_fraction_view()) << what;
    const calc::ExactReturn exact = calc::exact_return(amount, days, rate);
    EXPECT_EQ(exact_of(f.exact), exact_of(exact)) << what;
    EXPECT_EQ(f.same, calc::same_value(window.result_view(), exact)) << what;
    expect_same_figures(calc::figures(fed_in_pieces(amount, random), fed_in_pieces(days, random),
                                      fed_in_pieces(rate, random)),
                        f, what);
  }
}

// Whole cents written with two decimals.
std::string with_two_decimals(std::int64_t cents) {
  const std::int64_t magnitude = cents < 0 ? -cents : cents;
  std::string text = cents < 0 ? "-" : "";
  text += std::to_string(magnitude / 100);
  text += '.';
  text += static_cast<char>('0' + magnitude % 100 / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

// A return the window shows (at most two decimals, no exponent here) as whole cents.
std::int64_t cents_in(std::string_view shown) {
  std::string digits(shown);
  const std::size_t point = digits.find('.');
  std::size_t decimals = 0;
  if (point != std::string::npos) {
    decimals = digits.size() - point - 1;
    digits.erase(point, 1);
  }
  for (; decimals < 2; ++decimals) digits += '0';
  return std::strtoll(digits.c_str(), nullptr, 10);
}

// Amounts with cents and calculator-sized terms: the total against whole cents in integers.
TEST(Figures, TotalsOfAmountsWithCents) {
  test_support::Random random{0x94D049BB133111EBu};
  for (int i = 0; i < 3000; ++i) {
    const std::int64_t amount_cents = random.in(-99'999'999, 999'999'999);
    const std::string amount = with_two_decimals(amount_cents);
    const std::string days = std::to_string(random.in(1, 3650));
    std::string rate = std::to_string(random.in(0, 15));
    rate += '.';
    rate += std::to_string(random.in(0, 99));
    const Figures f = calc::figures(amount, days, rate);
    EXPECT_EQ(cents_of(f.total), with_two_decimals(amount_cents + cents_in(f.window.result_view())))
        << amount << " " << days << " " << rate;
  }
}

TEST(Figures, LongTextsGiveTheFiguresOfTheirNumbers) {
  const std::string zeros(1 << 20, '0');
  const std::string spaces(1 << 20, ' ');
  struct LongCase {
    std::string text;
    const char* same_as;
  };
  const LongCase cases[] = {
      {zeros + "10000", "10000"},
      {spaces + "10000" + spaces, "10000"},
      {"10000." + zeros + "x", "10000x"},
      {"0." + zeros + "1", "1e-1048578"},
      {zeros + "8" + std::string(1 << 20, '%'), "8%"},
  };
  for (const LongCase& c : cases) {
    expect_same_figures(calc::figures(c.text, "7", "8"), calc::figures(c.same_as, "7", "8"),
                        c.same_as, false);
    expect_same_figures(calc::figures("10000", "7", c.text), calc::figures("10000", "7", c.same_as),
                        c.same_as, false);
  }
  // Where the ignored text begins counts every byte before it.
  const Reading r = calc::input_of(spaces + "8%").reading();
  EXPECT_EQ(r.kind, Outcome::ignored_text);
  EXPECT_EQ(r.number_end, spaces.size() + 1);
}

}  // namespace
