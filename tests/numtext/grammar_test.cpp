// The number grammar's table (grammar_cases.h) through every scanner numtext has: the same
// cases, the same answers. The scanners are written apart for speed (docs/design.md, "Why the
// grammar is scanned in several places"); this table is what keeps them one grammar.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "grammar_cases.h"
#include "numtext/detail/scanner.h"
#include "numtext/detail/text_readers.h"
#include "numtext/exact_decimal.h"
#include "numtext/scan.h"
#include "numtext/scan_stream.h"
#include "printable.h"

namespace {

using numtext::ExactDecimal;
using numtext::ScanResult;
using test_support::grammar_cases;
using test_support::GrammarCase;
using test_support::printable;

// A pair's N and X against the case; the table's digits are at most 19, so N is below 2^64.
::testing::AssertionResult pair_agrees(const char* scanner, const GrammarCase& c,
                                       const ScanResult& r) {
  std::string found = r.has_digits ? (r.negative ? "-" : "+") : "none";
  if (r.has_digits) {
    found += r.n_high != 0 ? "(N above 2^64)" : r.n_low == 0 ? "" : std::to_string(r.n_low);
    found += " e" + std::to_string(r.x);
  }
  std::string wanted = c.has_digits ? (c.negative ? "-" : "+") : "none";
  if (c.has_digits) wanted += std::string(c.digits) + " e" + std::to_string(c.x);
  if (found == wanted) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << scanner << " on \"" << printable(c.text) << "\": " << found << ", wanted " << wanted;
}

::testing::AssertionResult exact_agrees(const char* scanner, const GrammarCase& c,
                                        const ExactDecimal& d) {
  std::string found = d.has_digits ? (d.negative ? "-" : "+") : "none";
  if (d.has_digits) found += std::string(d.significand()) + " e" + std::to_string(d.exponent);
  found += " end " + std::to_string(d.end);
  if (d.status != numtext::ExactStatus::ok) found += " (not ok)";
  std::string wanted = c.has_digits ? (c.negative ? "-" : "+") : "none";
  if (c.has_digits) wanted += std::string(c.digits) + " e" + std::to_string(c.exact_x);
  wanted += " end " + std::to_string(c.end);
  if (found == wanted) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << scanner << " on \"" << printable(c.text) << "\": " << found << ", wanted " << wanted;
}

template <class Stream>
auto fed_whole(std::string_view text) {
  Stream s;
  s.feed(text);
  return s.result();
}

template <class Stream>
auto fed_bytewise(std::string_view text) {
  Stream s;
  for (std::size_t i = 0; i < text.size(); ++i) s.feed(text.substr(i, 1));
  return s.result();
}

TEST(Grammar, EveryScanReadsTheTableAlike) {
  using numtext::detail::BoundedText;
  using numtext::detail::CText;
  for (const GrammarCase& c : grammar_cases) {
    const char* begin = c.text.data();
    const std::string terminated(c.text);  // for the reader that stops at the zero byte

    EXPECT_TRUE(pair_agrees("scan_number", c, numtext::scan_number(c.text)));
    BoundedText bounded{begin + c.text.size()};
    EXPECT_TRUE(pair_agrees("the folding scan", c, numtext::detail::scan_folded(bounded, begin)));
    EXPECT_TRUE(pair_agrees("the single-byte scan first", c,
                            numtext::detail::scan(BoundedText{begin + c.text.size()}, begin)));
    CText zero_ended(terminated.c_str());
    EXPECT_TRUE(pair_agrees("the folding scan to the zero byte", c,
                            numtext::detail::scan_folded(zero_ended, terminated.c_str())));
    EXPECT_TRUE(pair_agrees("the single-byte scan to the zero byte", c,
                            numtext::detail::scan(CText(terminated.c_str()), terminated.c_str())));
    EXPECT_TRUE(pair_agrees("ScanStream", c, fed_whole<numtext::ScanStream>(c.text)));
    EXPECT_TRUE(
        pair_agrees("ScanStream a byte at a time", c, fed_bytewise<numtext::ScanStream>(c.text)));

    EXPECT_TRUE(exact_agrees("scan_exact_decimal", c, numtext::scan_exact_decimal(c.text)));
    EXPECT_TRUE(exact_agrees("ExactScanStream", c, fed_whole<numtext::ExactScanStream>(c.text)));
    EXPECT_TRUE(exact_agrees("ExactScanStream a byte at a time", c,
                             fed_bytewise<numtext::ExactScanStream>(c.text)));
  }
}

}  // namespace
