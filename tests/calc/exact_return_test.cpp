// The exact return beside the window's: exact half-fen cases where the two agree and where they
// differ, the rounding and writing of the exact value, the limits, and the comparison by value.
#include "calc/exact_return.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc/detail/exact_cents.h"
#include "window_click.h"
#include "xorshift.h"

namespace {

using calc::ExactField;
using calc::ExactReturn;

struct HalfFen {
  const char* amount;
  const char* days;
  const char* rate;
  const char* exact_value;  // amount × rate ÷ 36500 × days, worked out by hand
  const char* window;       // what the window shows
  const char* exact;        // the exact return rounded half away from zero
};

// Returns that end in exactly 5 at the third decimal. Each exact value is the amount's factor
// against 36500 times the rest: 18250 / 36500 = 0.5, so 0.5 × 69 × 5.03 = 173.535.
const HalfFen half_fen[] = {
    // The window's digits are the exact ones.
    {"18250", "61", "3.73", "113.765", "113.77", "113.77"},
    {"13687.50", "26", "14.82", "144.495", "144.5", "144.5"},      // 0.375 × 26 × 14.82
    {"4562.50", "1", "2.52", "0.315", "0.32", "0.32"},             // 0.125 × 2.52
    {"9125", "62", "10.73", "166.315", "166.32", "166.32"},        // past 163.84, yet up
    {"1806750.00", "79", "1.19", "4653.495", "4653.5", "4653.5"},  // 49.5 × 79 × 1.19
    {"36500", "1", "1.005", "1.005", "1.01", "1.01"},              // the nudge decides
    // They differ: from 163.84 on the nudge no longer reaches the half ...
    {"18250", "69", "5.03", "173.535", "173.53", "173.54"},
    {"16790", "75", "13.89", "479.205", "479.2", "479.21"},                   // 0.46 × 75 × 13.89
    {"1820437.50", "1172", "12.53", "732422.355", "732422.35", "732422.36"},  // 49.875 × ...
    // ... and below it the errors of the double arithmetic can be more than the nudge;
    {"16425.00", "90", "3.49", "141.345", "141.34", "141.35"},  // 0.45 × 90 × 3.49
    {"4562.50", "81", "12.84", "130.005", "130", "130.01"},     // 0.125 × 81 × 12.84
    // the rate fraction taken at 13 digits moves the window's return the other way.
    {"1000", "365", "1.234499999999996", "12.34499999999996", "12.35", "12.34"},
    // Negative inputs: the magnitude is rounded, the sign kept.
    {"-18250", "69", "5.03", "-173.535", "-173.53", "-173.54"},
    {"4562.50", "-81", "12.84", "-130.005", "-130", "-130.01"},
};

TEST(ExactReturn, HalfFenCasesBesideTheWindow) {
  for (const HalfFen& c : half_fen) {
    const ExactReturn exact = calc::exact_return(c.amount, c.days, c.rate);
    ASSERT_EQ(exact.status, ExactReturn::Status::ok) << c.exact_value;
    EXPECT_EQ(exact.view(), c.exact) << c.exact_value;
    const std::string shown = calc_tests::click_calculate(c.amount, c.days, c.rate).result;
    EXPECT_EQ(shown, c.window) << c.exact_value;
    EXPECT_EQ(calc::same_value(shown, exact), std::string_view(c.window) == c.exact)
        << c.exact_value;
  }
}

struct Case {
  std::string amount;
  std::string days;
  std::string rate;
  std::string exact;
  const char* what;
};

TEST(ExactReturn, RoundedAndWritten) {
  const std::string hundred_nines(100, '9');
  const Case cases[] = {
      {"10000", "7", "8", "15.34", "starting inputs, 15.342465…"},
      {"36500", "1", "1.5", "1.5", "one decimal: the trailing zero goes"},
      {"36500", "1", "2", "2", "no decimals: no point"},
      {"36500", "1", "0.005", "0.01", "a half fen goes up"},
      {"36500", "1", "-0.005", "-0.01", "and a negative one down"},
      {"36500", "1", "0.00499999999999999999999999999", "0",
       "digits past the 24th count (the window reads 0.005)"},
      {"36500", "1", "0.0050000000000000000000000001", "0.01", "just above a half"},
      {"36500", "1", "-0.0049", "0", "a negative return that rounds to zero is 0"},
      {"1", "1", "-1", "0", "-0.0000273…"},
      {"1", "1", "1", "0", "0.0000273…"},
      {"1e20", "365", "8", "8000000000000000000", "all integer digits, no exponent form"},
      {"1e3", "1d1", "1E0", "0.27", "exponent letters"},
      {".5e1", "5.", "+5.e2", "0.34", "5 × 5 × 500 ÷ 36500 = 0.342…"},
      {"１００００", "７", "８", "15.34", "full-width digits"},
      {"－１００００", "７", "　８％", "-15.34", "full-width minus, ideographic space, percent"},
      {"１０００", "３６５", "１．２３４４９９９９９９９９９６", "12.34", "full-width rate"},
      {"100元", "7 days", "8%", "0.15", "what follows the number is ignored"},
      {"10000", "7", "", "0", "an empty rate"},
      {"abc", "7", "8", "0", "an amount without a number"},
      {"-0", "7", "8", "0", "negative zero"},
      {"0e99999999999999999999", "7", "8", "0", "zero with any exponent"},
      {"1e400", "0", "8", "0", "no days: zero whatever the amount"},
      {"1e-999999999999999", "7", "8", "0", "certainly below half a fen"},
      {"1e-400", "1e400", "36500", "1", "exponents that cancel"},
      {"36500", "1", "9.99999999e299", "999999999" + std::string(291, '0'),
       "300 digits before the point"},
      {hundred_nines, "1e-98", "36500", "100", "99.99…9 with 100 digits rounds up to 100"},
      {hundred_nines, hundred_nines, hundred_nines + "e-290", "273972.6",
       "three factors of 100 digits: 10^10 ÷ 36500 less a little"},
  };
  for (const Case& c : cases) {
    const ExactReturn exact = calc::exact_return(c.amount, c.days, c.rate);
    ASSERT_EQ(exact.status, ExactReturn::Status::ok) << c.what;
    EXPECT_EQ(exact.view(), c.exact) << c.what;
    EXPECT_EQ(exact.text[exact.length], '\0') << c.what;
  }
}

TEST(ExactReturn, Limits) {
  struct Limit {
    std::string amount;
    std::string days;
    std::string rate;
    ExactReturn::Status status;
    ExactField field;
    const char* what;
  };
  const std::string hundred(100, '1');
  const Limit limits[] = {
      {hundred + "1", "7", "8", ExactReturn::Status::too_many_digits, ExactField::amount, "101"},
      {"10000", "0." + hundred + "1", "8", ExactReturn::Status::too_many_digits, ExactField::days,
       "101 after the point"},
      {"10000", "7", std::string(1000000, '1'), ExactReturn::Status::too_many_digits,
       ExactField::rate, "a million digits"},
      {hundred + "1", "1e99999999999999999", "8", ExactReturn::Status::too_many_digits,
       ExactField::amount, "the amount's fault first"},
      {"10000", "1e1000000000000001", "8", ExactReturn::Status::exponent_out_of_range,
       ExactField::days, "exponent beyond 10^15"},
      {"10000", "7", "1e-1000000000000001", ExactReturn::Status::exponent_out_of_range,
       ExactField::rate, "negative exponent beyond 10^15"},
      {"0", "7", "1e1000000000000001", ExactReturn::Status::exponent_out_of_range, ExactField::rate,
       "checked before a zero"},
      {"1e400", "7", "8", ExactReturn::Status::too_large, ExactField::amount, "1e400"},
      {"1e99999999999", "1", "1", ExactReturn::Status::too_large, ExactField::amount,
       "a huge exponent"},
      {"1" + std::string(300000, '0'), "1", "1", ExactReturn::Status::too_large, ExactField::amount,
       "300000 zeros"},
      {"36500", "1", "1e300", ExactReturn::Status::too_large, ExactField::amount, "exactly 10^300"},
      {"36500", "-1", "1e300", ExactReturn::Status::too_large, ExactField::amount,
       "exactly -10^300"},
      {hundred, hundred, hundred + "e200", ExactReturn::Status::too_large, ExactField::amount,
       "about 10^500"},
  };
  for (const Limit& c : limits) {
    const ExactReturn exact = calc::exact_return(c.amount, c.days, c.rate);
    EXPECT_EQ(exact.status, c.status) << c.what;
    if (c.status != ExactReturn::Status::too_large) {
      EXPECT_EQ(exact.field, c.field) << c.what;
    }
    EXPECT_EQ(exact.length, 0u) << c.what;
  }
}

// The 128-bit way to the rounded cents against the big integers': the same integer wherever the
// quick way gives one, on the usual texts (which it must take) and across its bounds: 19 and 20
// significant digits, products next to 2^128, 10^k next to it, -k at 33 and 34, ties.
TEST(ExactReturn, QuickCentsAgreeWithTheBigIntegers) {
  using calc::detail::rounded_cents;
  using calc::detail::rounded_cents_quick;
  const auto check = [](const std::string& a, const std::string& d, const std::string& r,
                        std::int64_t k) {
    const numtext::ExactDecimal amount = numtext::scan_exact_decimal(a);
    const numtext::ExactDecimal days = numtext::scan_exact_decimal(d);
    const numtext::ExactDecimal rate = numtext::scan_exact_decimal(r);
    const auto quick = rounded_cents_quick(amount, days, rate, k);
    if (quick) {
      EXPECT_EQ(compare(*quick, rounded_cents(amount, days, rate, k)), 0)
          << a << " " << d << " " << r << " k " << k;
    }
    return quick.has_value();
  };
  // The usual texts, with the k they give (X + 2), which it takes where the host has 128-bit
  // integers; those beyond its bounds, which it never takes.
  constexpr bool taken = calc::detail::quick_cents;
  EXPECT_EQ(check("10000", "7", "8", 2), taken);  // 1534
  EXPECT_EQ(check("9999999.99", "3650", "29.999", 2 - 5), taken);
  EXPECT_EQ(check("18250", "69", "503", 0), taken);  // 173.535: a tie, up
  const std::string nines19(19, '9'), nines20(20, '9');
  EXPECT_EQ(check(nines19, "9223372036854775807", "1", 0), taken);  // bit counts 64 + 63 + 1
  EXPECT_FALSE(check(nines19, nines19, "1", 0));      // 64 + 64 + 1: declined, though below 2^128
  EXPECT_FALSE(check(nines20, "1", "1", 0));          // 20 digits
  EXPECT_FALSE(check(nines19, nines19, nines19, 0));  // beyond 128 bits
  EXPECT_EQ(check("1", "1", "1", 38), taken);
  EXPECT_FALSE(check("1", "1", "1", 39));  // 10^39 > 2^128
  EXPECT_FALSE(check("4", "1", "1", 38));  // 4 × 10^38 > 2^128
  EXPECT_EQ(check("1", "1", "1", -33), taken);
  EXPECT_FALSE(check("1", "1", "1", -34));
  EXPECT_EQ(check("73", "1", "1", -3), taken);     // 73 / 36500000: 0
  EXPECT_EQ(check("18250", "1", "1", -3), taken);  // exactly a half: up to 1
  EXPECT_EQ(check("18249", "1", "1", -3), taken);  // below a half: 0
  // Random significands of 1 to 21 digits and exponents from -40 to 40.
  test_support::Random random{0x5DEECE66D};
  const auto digits = [&]() {  // 1 to 21 of them, the first not 0
    const std::size_t n = 1 + static_cast<std::size_t>(random.next() % 21);
    std::string text(1, static_cast<char>('1' + random.next() % 9));
    while (text.size() < n) text += static_cast<char>('0' + random.next() % 10);
    return text;
  };
  for (int i = 0; i < 100000; ++i) {
    const std::string a = digits(), d = digits(), r = digits();
    check(a, d, r, static_cast<std::int64_t>(random.next() % 81) - 40);
  }
}

TEST(ExactReturn, SameValue) {
  struct Pair {
    const char* shown;
    const char* amount;  // days 365, rate 100: the return is the amount
    bool same;
  };
  const Pair pairs[] = {
      {"15.34", "15.34", true},
      {"1e+013", "1e13", true},
      {"1e+013", "9999999999999.5", false},  // the window's 13 digits are not the value
      {"1.234567890123e+020", "123456789012300000000", true},
      {"1.234567890123e+020", "123456789012345678901.25", false},
      {"12.35", "12.34", false},
      {"0", "0", true},
      {"0", "0.001", true},
      {"0", "-0.001", true},
      {"-15.34", "-15.34", true},
      {"15.34", "-15.34", false},
      {"0", "0.01", false},
      {"1.#INF", "1", false},
      {"-1.#INF", "-1", false},
      {"-1.#IND", "0", false},
      {"1.#QNAN", "1", false},
      {"15.34 ", "15.34", false},  // the window's text is a number and nothing else
      {"", "0", false},
  };
  for (const Pair& p : pairs) {
    const ExactReturn exact = calc::exact_return(p.amount, "365", "100");
    ASSERT_EQ(exact.status, ExactReturn::Status::ok) << p.amount;
    EXPECT_EQ(calc::same_value(p.shown, exact), p.same) << p.shown << " " << exact.view();
  }
  EXPECT_FALSE(calc::same_value("0", calc::exact_return("1e400", "1", "1")));
}

}  // namespace
