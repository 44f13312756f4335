// The quick way of the default mode and of --exact for plain lines (calc::window_return and
// calc::exact_return on the texts as they stand) against their general way (the texts streamed,
// converted and typed into the headless window): the same output and reports byte for byte,
// for lines on either side of every condition of the quick way. A reader that takes one byte at
// a time never has a whole line in its buffer, so it sends every line with bytes the general way.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "stream_support.h"

namespace {

struct Outcome {
  std::string out;
  std::string err;
  std::vector<cli::LineResult> results;
};

Outcome run(const cli::Options& options, const std::string& input, std::size_t read_size) {
  Outcome result;
  const test_support::Captured c =
      test_support::run_in_window(input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
        cli::Batch batch(options, out, err);
        cli::LineReader reader(in, read_size);
        while (reader.next_line()) result.results.push_back(batch.handle(reader));
        EXPECT_TRUE(batch.flush());
      });
  result.out = c.out;
  result.err = c.err;
  return result;
}

// The quick way against the general way on the same input in both modes and encodings: output,
// reports and each line's result; then `also(mode, quick)` on the quick way's outcome.
template <class Also>
void expect_quick_as_general(const std::string& input, Also also) {
  for (const cli::Mode mode : {cli::Mode::calculate, cli::Mode::exact}) {
    for (const bool gbk : {false, true}) {
      cli::Options options;
      options.mode = mode;
      options.gbk = gbk;
      const Outcome quick = run(options, input, cli::LineReader::buffer_size);
      const Outcome general = run(options, input, 1);
      const int m = static_cast<int>(mode);
      EXPECT_EQ(quick.out, general.out) << "mode " << m << " gbk " << gbk;
      EXPECT_EQ(quick.err, general.err) << "mode " << m << " gbk " << gbk;
      EXPECT_EQ(quick.results, general.results) << "mode " << m << " gbk " << gbk;
      also(mode, quick);
    }
  }
}

void expect_quick_as_general(const std::string& input) {
  expect_quick_as_general(input, [](cli::Mode, const Outcome&) {});
}

TEST(Batch, QuickLinesGiveWhatTheWindowGives) {
  const std::string field64(64, '1');
  const std::string field65(65, '1');
  const std::string lines[] = {
      "10000\t7\t8",
      "1\t2\t3",          // shorter than a word of eight bytes
      "12\t4\t8",         // exactly eight
      "123456\t7\t8",     // the second tab in the second word
      "1234567\t8\t9.5",  // a tab at the end of the first word
      "\t\t",             // three empty texts
      "abc\t1e400\t-0",
      "1e308\t0\t1000",  // -1.#IND
      "36500\t1\t1.005",
      "1000\t365\t1.234499999999996",
      " 36500\t1 \t1.005abc",
      "10,000\t7\t8%",
      field64 + "\t7\t8",  // the longest text kept as it stands
      field65 + "\t7\t8",  // one byte more: streamed
      "7\t" + field64 + "\t" + field64,
      "10000\t7",        // two texts
      "10000\t7\t8\t9",  // four
      "10000",
      "",
      std::string("100\0"
                  "00\t7\t8",
                  9),        // a NUL byte
      "10000\t7\t8\x7F",     // DEL is ASCII
      "10000\t7\t\x80",      // not UTF-8
      "１００００\t７\t８",  // full-width digits in UTF-8
      "10000\t7\t8\r",       // CR before LF
      "10000\t7\t8\r\r",
      // Beyond what --exact reads: 101 significant digits, an exponent past 10^15, a return of
      // more than 300 digits.
      std::string(101, '7') + "\t1\t1",
      "1e1000000000000000\t1\t1",
      "1e300\t1e300\t1",
      "18250\t69\t5.03",  // the window's return is not the exact one
      "1e+013\t36500\t100",
  };
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  input += "10000\t7\t8";  // a last line without LF
  expect_quick_as_general(input, [](cli::Mode mode, const Outcome& quick) {
    EXPECT_NE(quick.out.find(mode == cli::Mode::exact ? "15.34\t15.34\t=\n" : "0.08\t15.34\n"),
              std::string::npos);
  });
}

// The edges of the quick way's own short cuts, each line given once: ties of the rounding and
// of the 13 digits, the nudge, returns from 0.01 to beyond 10^11, infinities, NaNs, negative
// zero, subnormals, rate fractions of 13 digits and in exponent form.
TEST(Batch, QuickLinesAtTheEdges) {
  const char* const lines[] = {
      "36500\t1\t1.005",          // the nudge decides: 1.01
      "182.5\t1\t1",              // 0.005: half a cent, up
      "182.4\t1\t1",              // 0.0049...: 0
      "365\t1\t1",                // 0.01
      "1\t1\t-1",                 // -0
      "-0\t7\t8",                 // -0 amount
      "10000\t-0\t8",             // -0 days
      "10000\t7\t-0",             // -0 rate: fraction "0"
      "36499999999999\t1\t1",     // 99999999999.99
      "36500000000000\t1\t1",     // 1e+011
      "36500000000000000\t1\t1",  // 1e+014
      "-36499999999999.5\t1\t1",
      "1e308\t7\t1000",  // infinite
      "-1e308\t7\t1000",
      "1e308\t0\t1000",    // -1.#IND
      "5e-324\t365\t100",  // a subnormal amount
      "1e-310\t1\t1",
      "10000\t7\t1234567890123",   // 13 digits: the fraction 12345678901.23
      "10000\t7\t12345678901234",  // 14 digits: the general way
      "10000\t7\t0.000001",        // the fraction 1e-008
      "10000\t7\t0.0000000000001",
      "10000\t7\t1000000000000",  // the fraction 10000000000
      "10000\t7\t1000000000000000",
      "10000\t7\t7.123456789012345",
      "1000\t365\t1.234499999999996",
      "3807\t365\t10.5",  // the double rounding of the product
      "1e20\t365\t8",
      "123456789012.25\t365\t100",
      "99999.99999999999\t365\t100",
      "16425\t90\t3.49",
      "18250\t69\t5.03",
      "0.01\t1\t36500",
      "9999999.99\t3650\t30",
      "+10000\t+7\t+8",
      ".5\t5.\t.5",
      "0010000.00\t007\t008.000",
      // Days of digits alone, up to 15 of them, and beyond; rate fractions in one word of eight
      // and just beyond it; returns of every length of the whole part, tenths and hundredths.
      "10000\t0\t8",
      "10000\t000000000000000\t8",
      "1\t999999999999999\t1",
      "1\t1000000000000000\t1",
      "1\t9007199254740993\t1",
      "10000\t0365\t8",
      "10000\t7\t99.9999",
      "10000\t7\t12.34567",
      "10000\t7\t-8",
      "10000\t7\t0.01",
      "10000\t7\t0.001",
      "3650000\t1\t0.1",
      "36500\t1\t100",
      "365\t10\t10",
      "3650000000\t1\t100",
      "36500000000\t1\t100",
      "-36499999999\t1\t1",
  };
  std::string input;
  for (const char* line : lines) input.append(line).append("\n");
  expect_quick_as_general(input);
}

// A random text of one of the shapes people type and some they do not.
std::string random_text(std::mt19937_64& random) {
  const auto in = [&](int lo, int hi) {
    return lo + static_cast<int>(random() % static_cast<std::uint64_t>(hi - lo + 1));
  };
  std::string text;
  const auto digits = [&](int count) {
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + in(0, 9));
  };
  switch (in(0, 11)) {
    case 0: digits(in(1, 8)); break;  // whole
    case 1:
      digits(in(1, 8));
      text += '.';
      digits(in(1, 3));
      break;  // decimals
    case 2:
      text += '-';
      digits(in(1, 6));
      text += '.';
      digits(in(0, 4));
      break;  // negative
    case 3:
      digits(in(1, 16));
      text += '.';
      digits(in(1, 16));
      break;  // long
    case 4:
      text += "0.";
      text.append(static_cast<std::size_t>(in(0, 12)), '0');
      digits(in(1, 5));
      break;
    case 5:
      digits(in(1, 3));
      text += 'e';
      text += std::to_string(in(-330, 330));
      break;                            // exponent
    case 6: digits(in(10, 70)); break;  // beyond 64 bytes too
    case 7:
      if (in(0, 1) == 0) text += '+';
      text += '.';
      digits(in(1, 4));
      break;
    case 8:
      digits(in(1, 4));
      text += '.';
      break;
    case 9: break;  // empty
    case 10: text += in(0, 1) == 0 ? "-0" : "0.000"; break;
    default:
      digits(in(1, 5));
      text += in(0, 1) == 0 ? '%' : ' ';
      break;
  }
  return text;
}

// Random lines of many shapes; the rates repeat from line to line as in real files (kept, then
// changed, then back), so that the kept rate fraction is used and replaced.
TEST(Batch, RandomQuickLinesGiveWhatTheWindowGives) {
  std::mt19937_64 random(20270101);
  std::string input;
  std::string rate = "8";
  std::string earlier = "5.03";
  for (int i = 0; i < 4000; ++i) {
    switch (random() % 4u) {
      case 0: break;  // the same rate as the line before
      case 1: std::swap(rate, earlier); break;
      default:
        earlier = rate;
        rate = random_text(random);
        break;
    }
    input.append(random_text(random)).append("\t").append(random_text(random));
    input.append("\t").append(rate).append("\n");
  }
  expect_quick_as_general(input);
}

// Random calculations of the usual shapes, each line's texts new: amounts of 1 to 11 whole
// digits and 0 to 2 decimals, days of 1 to 5 digits, rates of 1 to 7 significant digits from
// 0.001 to 999, so that the returns' whole parts have every length and the rate fractions
// every form of "0." and digits.
TEST(Batch, RandomUsualCalculationsGiveWhatTheWindowGives) {
  std::mt19937_64 random(20270104);
  const auto digits = [&](std::string& text, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
  };
  std::string input;
  for (int i = 0; i < 4000; ++i) {
    std::string amount, days, rate;
    digits(amount, 1 + random() % 11);
    if (const std::uint64_t decimals = random() % 3; decimals != 0) {
      amount += '.';
      digits(amount, decimals);
    }
    digits(days, 1 + random() % 5);
    const std::uint64_t whole = random() % 4;  // 0 to 3 digits before the point
    if (whole == 0) rate += '0';
    digits(rate, whole);
    rate += '.';
    if (whole == 0) rate.append(static_cast<std::size_t>(random() % 3), '0');
    digits(rate, 1 + random() % 7);
    input.append(amount).append("\t").append(days).append("\t").append(rate).append("\n");
  }
  expect_quick_as_general(input);
}

// The kept rate fraction belongs to its text alone: texts of the same value or the same first
// bytes, a text that a general line comes between, and one that the quick way does not take.
TEST(Batch, KeptRateFractionFollowsTheRateText) {
  const std::string input =
      "10000\t7\t8\n10000\t7\t8.0\n10000\t7\t08\n10000\t7\t8\n10000\t7\t80\n"
      "10000\t7\t8\n10000\t7\n10000\t7\t8\n10000\t7\t\xEF\xBC\x98\n10000\t7\t8\n"
      "10000\t7\t1e1\n10000\t7\t10\n10000\t7\t-8\n10000\t7\t8\n";
  expect_quick_as_general(input);
  cli::Options options;
  const Outcome quick = run(options, input, cli::LineReader::buffer_size);
  EXPECT_EQ(quick.out,
            "0.08\t15.34\n0.08\t15.34\n0.08\t15.34\n0.08\t15.34\n0.8\t153.42\n0.08\t15.34\n"
            "0.08\t15.34\n0.08\t15.34\n0.08\t15.34\n0.1\t19.18\n0.1\t19.18\n-0.08\t-15.34\n"
            "0.08\t15.34\n");
}

}  // namespace
