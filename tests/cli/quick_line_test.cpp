// The quick way on its own, linked with calc's numbers alone (Quenvar::cli_quick): which lines
// are plain, and its results against calc::window_return and calc::exact_return on the same
// texts, with the kept rate fraction used, replaced and used again.
#include "cli/quick_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc/exact_return.h"
#include "calc/window_return.h"

namespace {

struct TabsCase {
  std::string_view line;
  std::size_t first;  // 0 and 0: not plain
  std::size_t second;
};

TEST(PlainTabs, Cases) {
  using namespace std::string_view_literals;
  const std::string text64(64, '1');
  const std::string text65(65, '1');
  const std::string longest = text64 + "\t" + text64 + "\t" + text64;
  const std::string too_long = text64 + "\t" + text65 + "\t1";
  const std::string last_too_long = "1\t1\t" + text65;
  const TabsCase cases[] = {
      {"10000\t7\t8", 5, 7},
      {"1\t2\t3", 1, 3},  // shorter than a word
      {"\t\t", 0, 1},     // three empty texts
      {"5335072.9\t1631\t11.9", 9, 14},
      {"10000\t7", 0, 0},       // two texts
      {"10000\t7\t8\t", 0, 0},  // four
      {"1\t2\t3\t4\t5\t6\t7\t8\t9", 0, 0},
      {"10000\t7\t8\xA3", 0, 0},  // a byte above 0x7F, in the last word
      {"\xEF\xBC\x91\t7\t8", 0, 0},
      {"10000\t7\t8\x7F", 5, 7},  // 0x7F is plain
      {"10000\t\0\t8"sv, 0, 0},   // a NUL
      {"1\t\0\t8"sv, 0, 0},       // a NUL in a short line
      {longest, 64, 129},
      {too_long, 0, 0},
      {last_too_long, 0, 0},
  };
  for (const TabsCase& c : cases) {
    const cli::PlainTabs tabs = cli::plain_tabs(c.line);
    EXPECT_EQ(tabs.first, c.first) << '"' << c.line << '"';
    EXPECT_EQ(tabs.second, c.second) << '"' << c.line << '"';
    EXPECT_EQ(cli::plain_fields(c.line).has_value(), c.second != 0) << '"' << c.line << '"';
  }
}

// Lines of one run through one QuickLine, so that the rate fraction is kept from one line to
// the next, each against the window's return of its own texts.
TEST(QuickLine, GivesWhatTheWindowsReturnGives) {
  const char* const lines[] = {
      "10000\t7\t8",           "20000\t30\t8", "10000\t7\t8.0",      "1000\t365\t1.234499999999996",
      "1e308\t0\t1000",        "\t\t",         "-0\t7\t-0",          "36500000000000\t1\t1",
      "5335072.9\t1631\t11.9", "abc\t7\t8",    "10000\t7\t0.000001", "10000\t7\t8",
  };
  cli::QuickLine quick;
  for (const char* line : lines) {
    const auto fields = cli::plain_fields(line);
    ASSERT_TRUE(fields) << line;
    const auto& [amount, days, rate] = fields->texts;
    const calc::WindowReturn window = calc::window_return(amount, days, rate);
    for (const char separator : {'\t', ','}) {
      std::string out = "kept";
      quick.append_calculate(amount, days, rate, separator, out);
      EXPECT_EQ(out, "kept" + std::string(window.rate_fraction_view()) + separator +
                         std::string(window.result_view()))
          << line;
    }
    const calc::ExactReturn exact = calc::exact_return(amount, days, rate);
    std::string out;
    ASSERT_EQ(cli::QuickLine::append_exact(*fields, out),
              exact.status == calc::ExactReturn::Status::ok)
        << line;
    if (exact.status == calc::ExactReturn::Status::ok) {
      EXPECT_EQ(out, std::string(window.result_view()) + "\t" + std::string(exact.view()) +
                         (calc::same_value(window.result_view(), exact) ? "\t=" : "\t!="))
          << line;
    } else {
      EXPECT_EQ(out, "") << line;
    }
  }
}

}  // namespace
