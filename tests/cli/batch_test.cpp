// The quick way of the default mode and of --exact for plain lines (calc::window_return and
// calc::exact_return on the texts as they stand) against their general way (the texts streamed,
// converted and typed into the headless window): the same output and reports byte for byte,
// for lines on either side of every condition of the quick way. A reader that takes one byte at
// a time never has a whole line in its buffer, so it sends every line with bytes the general way.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "form/calculator_form.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string contents(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) != 0;)
    bytes.append(buffer, n);
  return bytes;
}

struct Outcome {
  std::string out;
  std::string err;
  std::vector<cli::LineResult> results;
};

Outcome run(const cli::Options& options, const std::string& input, std::size_t read_size) {
  const File in(std::tmpfile()), out(std::tmpfile()), err(std::tmpfile());
  if (!in || !out || !err) {
    ADD_FAILURE() << "no temporary file";
    return {};
  }
  std::fwrite(input.data(), 1, input.size(), in.get());
  std::rewind(in.get());
  ui::headless::reset();
  ui::init_ui_layer();
  ui::load_window(form::calculator_form());
  Outcome result;
  {
    cli::Batch batch(options, out.get(), err.get());
    cli::LineReader reader(in.get(), read_size);
    while (reader.next_line()) result.results.push_back(batch.handle(reader));
    EXPECT_TRUE(batch.flush());
  }
  ui::headless::reset();
  result.out = contents(out.get());
  result.err = contents(err.get());
  return result;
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
      EXPECT_NE(quick.out.find(mode == cli::Mode::exact ? "15.34\t15.34\t=\n" : "0.08\t15.34\n"),
                std::string::npos);
    }
  }
}

}  // namespace
