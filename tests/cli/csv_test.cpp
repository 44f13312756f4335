// The CSV mode's quick way (a record whole in the reader's buffer, without quotes, its plain
// texts straight to the window's arithmetic and the line written as it stands) against its
// general way (the record parsed field by field, re-written, its texts through the window): the
// same output and reports byte for byte, for records on either side of every condition of the
// quick way. A reader that takes a few bytes at a time seldom has a whole record in its buffer,
// and one that takes one byte never does.
#include "cli/csv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "stream_support.h"

namespace {

struct Outcome {
  std::string out;
  std::string err;
  std::vector<cli::CsvResult> results;
};

Outcome run(const cli::Options& options, const std::string& input, std::size_t read_size) {
  Outcome result;
  const test_support::Captured c =
      test_support::run_in_window(input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
        cli::CsvBatch csv(options, in, out, err, cli::Flush::in_blocks, read_size);
        while (csv.next_record()) result.results.push_back(csv.handle());
        EXPECT_TRUE(csv.flush());
        EXPECT_FALSE(csv.read_failed());
      });
  result.out = c.out;
  result.err = c.err;
  return result;
}

TEST(Csv, QuickRecordsGiveWhatTheGeneralWayGives) {
  const std::string field64(64, '1');
  const std::string field65(65, '1');
  const std::string records[] = {
      "n,10000,7,8", "n,1,2,3",
      ",,,",  // four empty fields
      "n,abc,1e400,-0",
      "n,1e308,0,1000",  // -1.#IND
      "n,36500,1,1.005", "n, 36500,1 ,1.005abc", "n,10%,7,8%",
      "n," + field64 + ",7,8",  // the longest text taken as it stands
      "n," + field65 + ",7,8",  // one byte more: the general way
      "n,7," + field64 + "," + field64,
      "\xe5\xa4\x87\xe6\xb3\xa8,10000,7,8",  // a note in UTF-8: passed through either way
      std::string("n\0x,10000,7,8", 13),     // a NUL in a note: passed through
      std::string("n,100\0"
                  "00,7,8",
                  13),  // a NUL in the amount: refused
      "n,10000,7",      // three fields
      "n,10000,7,8,9",  // five
      "n,10000,7,8\x7F",
      "n,10000,7,\x80",                                                      // not UTF-8
      "n,\xef\xbc\x91\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90,7,8",  // full-width digits
      "n,10000,7,8\r",                                                       // CRLF
      "\"n\",10000,7,8",  // needless quotes: left out
      "\"a,b\",10000,7,8", "n,\"10000\",7,8", "n,\"1,000\",7,8",
      "a\"b,10000,7,8",    // a quote inside a field without quotes: quoted and doubled
      "\"n\"x,10000,7,8",  // text after a closing quote
      "n,10000,7,8\rx",    // a bare CR
      std::string(101, '7') + ",1,1,x", "n,1e1000000000000000,1,1", "n,1e300,1e300,1",
      "n,18250,69,5.03",  // the window's return is not the exact one
      "n,1e+013,36500,100", "\"two\nlines\",10000,7,8",
      // A record refused after its amount went to the window's fields, cut inside a character:
      // the record after it reads its own texts only.
      "n,1\xe4"
      ",7,8\rx",
      "n,\xef\xbc\x91\xef\xbc\x90"
      "000,7,8",
      "",  // an empty line: skipped
  };
  // The header in English, and with the amount's caption in UTF-8 and in GBK.
  const std::string headers[3] = {
      "note,amount,days,rate\n",
      "\xe5\xa4\x87\xe6\xb3\xa8,\xe6\x8a\x95\xe8\xb5\x84\xe9\x87\x91\xe9\xa2\x9d,days,rate\n",
      "\xb1\xb8\xd7\xa2,\xcd\xb6\xd7\xca\xbd\xf0\xb6\xee,days,rate\n",
  };
  for (int h = 0; h < 3; ++h) {
    std::string input = headers[h];
    for (const std::string& record : records) input += record + "\n";
    input += "n,10000,7,8";  // a last record without its line end
    for (const cli::Mode mode : {cli::Mode::calculate, cli::Mode::exact}) {
      for (const bool gbk : {false, true}) {
        if (h != 0 && gbk != (h == 2)) continue;  // the caption in the encoding of the run
        cli::Options options;
        options.csv = true;
        options.mode = mode;
        options.gbk = gbk;
        const Outcome quick = run(options, input, 64 * 1024);
        const int m = static_cast<int>(mode);
        for (const std::size_t read_size : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
          const Outcome general = run(options, input, read_size);
          EXPECT_EQ(quick.out, general.out)
              << "mode " << m << " gbk " << gbk << " read " << read_size;
          EXPECT_EQ(quick.err, general.err)
              << "mode " << m << " gbk " << gbk << " read " << read_size;
          EXPECT_EQ(quick.results, general.results) << "mode " << m << " gbk " << gbk;
        }
        EXPECT_NE(quick.out.find(mode == cli::Mode::exact ? "n,10000,7,8,15.34,15.34,"
                                                          : "n,10000,7,8,0.08,15.34\n"),
                  std::string::npos)
            << quick.out;
        EXPECT_NE(quick.out.find("\"a\"\"b\",10000,7,8,"), std::string::npos) << quick.out;
        EXPECT_NE(quick.out.find("n,\xef\xbc\x91\xef\xbc\x90"
                                 "000,7,8,"),
                  std::string::npos)
            << quick.err;
        EXPECT_NE(quick.out.find(mode == cli::Mode::exact ? "\nn,10000,7,8,15.34,15.34,"
                                                          : "\nn,10000,7,8,0.08,15.34\r\n"),
                  std::string::npos)
            << "a CRLF record keeps its line end";
      }
    }
  }
}

// Output records of many blocks with bad records among them: the same bytes whatever the reads.
TEST(Csv, ManyBlocks) {
  std::string input = "amount,days,rate,note\n";
  for (int i = 0; i < 20000; ++i) {
    input += std::to_string(i) + ",7,8," + (i % 1000 == 999 ? "\"unquoted\"x" : "\"a,b\"") + "\n";
  }
  cli::Options options;
  options.csv = true;
  const Outcome quick = run(options, input, 64 * 1024);
  const Outcome general = run(options, input, 5);
  EXPECT_EQ(quick.out, general.out);
  EXPECT_EQ(quick.err, general.err);
  EXPECT_NE(quick.err.find("quenvar-calc: line 20001: text follows the closing quote"),
            std::string::npos);
}

// Records beyond the 1 MiB held in memory, which go on in a temporary file: fields that need
// their quotes (a comma, a quote, a line break, known only at the end or in the middle), fields
// that do not (needless quotes left out), several such fields in one record, and one record too
// short, which gives nothing. Each field is written as a writer writes it.
std::string written(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out(1, '"');
  for (const char c : field) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

TEST(Csv, LongRecordsInATemporaryFile) {
  const std::size_t mib = 1 << 20;
  const std::string records[][4] = {
      {std::string(3 * mib, 'a').append(1, ','), "10000", "7", "8"},
      {std::string(3 * mib, 'b'), "10000", "7", "8"},
      {"x", std::string(2 * mib, '0').append("10000"), "7", "8"},
      {std::string(mib, 'c').append(1, '"').append(mib, 'd'),
       std::string(mib + 5, ' ').append("10000"), "7",
       std::string(mib, 'e').append(1, '\n')},  // rate: "eee...": 0
      {std::string(100, 'f'), "10000", "7",
       std::string(70000, 'g').append(1, ',').append(mib, 'h')},
  };
  std::string input = "note,amount,days,rate\n";
  std::string expected = "note,amount,days,rate,rate_fraction,return\n";
  for (const auto& record : records) {
    std::string line;
    for (const std::string& field : record) {  // every field quoted in the input
      if (!line.empty()) line += ',';
      line += '"';
      for (const char c : field) {
        line += c;
        if (c == '"') line += '"';
      }
      line += '"';
    }
    input += line + "\n";
    std::string out;
    for (const std::string& field : record) {
      if (!out.empty()) out += ',';
      out += written(field);
    }
    const bool zero_rate = record[3][0] != '8';
    expected += out + (zero_rate ? ",0,0\n" : ",0.08,15.34\n");
  }
  input.append(1, '"').append(2 * mib, 'z').append("\",1,2\n");  // a field too few
  input += "z,10000,7,8\n";
  expected += "z,10000,7,8,0.08,15.34\n";
  cli::Options options;
  options.csv = true;
  const Outcome result = run(options, input, 64 * 1024);
  EXPECT_TRUE(result.out == expected)
      << result.out.size() << " bytes, expected " << expected.size();
  EXPECT_EQ(result.err, "quenvar-calc: line 8: expected 4 fields, as the header has, found 3\n");
}

}  // namespace
