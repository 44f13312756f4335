#pragma once
// The companion's CSV mode (--csv, RFC 4180), for the calculation without a mode and for
// --exact: the records of a spreadsheet's CSV file in, the same records with the window's
// results after them out.
//
// The first record is the header. The amount, days and rate columns are found by their names in
// any order, the English ones in any letter case: "amount", "days", "rate", or the window's
// captions "投资金额", "投资天数", "年化利率". Every other column passes through as it stands.
// Each output record holds the input record's fields, written as a CSV writer writes them
// (quoted only when a field holds a comma, a quote, a CR or an LF, quotes doubled), then the new
// columns:
//
//   without a mode  rate_fraction, return                  (年化利率（小数）, 预估收益)
//   --exact         return, exact_return, agree: yes/no   (预估收益, 精确收益, 是否一致: 是/否)
//
// The Chinese names are written when the header names one of the three columns by its caption.
// No name or value of a new column starts with "=", so a spreadsheet reads none as a formula.
//
//   note,Amount,days,rate          ->  note,Amount,days,rate,rate_fraction,return
//   "a ""b"", c",10000,7,8         ->  "a ""b"", c",10000,7,8,0.08,15.34
//   x,"18250",69,5.03  (--exact)   ->  x,18250,69,5.03,173.53,173.54,no
//
// Each record ends as it ends in the input (LF or CRLF); a last record without a line end gets
// the line end of the record before it (LF when there is none). A UTF-8 byte-order mark before
// the header is taken and written again (not with --gbk). An empty line is skipped. The texts of
// the three columns are read as the tab mode reads its texts (UTF-8 converted to GBK, or GBK
// bytes with --gbk); the other columns are not looked into.
//
// A bad record (a field count other than the header's, an unterminated quote, text after a
// closing quote, a CR without LF outside quotes, a text of the three that cannot be handled) is
// named on the error stream by the line its record starts on, and gives no output record. A
// header that lacks one of the three columns, or names one twice, or is itself bad, ends the run
// before any record (status 2).
//
// Memory is bounded whatever the length of a record: a record is gathered in memory up to
// 1 MiB and beyond that in a temporary file, since it is written only once it is known to be
// good (and a field only once it is known whether it needs quotes).
//
//   cli::CsvBatch csv(options, stdin, stdout, stderr);
//   while (csv.next_record()) {
//     const cli::CsvResult result = csv.handle();
//     if (result == cli::CsvResult::write_failed || result == cli::CsvResult::bad_header) break;
//   }
//   csv.flush();
//
// The tab mode's header line: tab_header_names() gives the names that the tab mode writes for a
// first line "amount<TAB>days<TAB>rate" (in this order, any letter case, or the captions).
//
//   cli::tab_header_names("Amount\tDays\tRate", options)  // "rate_fraction\treturn"
//   cli::tab_header_names("10000\t7\t8", options)         // "": not a header
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "cli/batch.h"
#include "cli/options.h"

namespace cli {

enum class CsvResult {
  handled,       // the record's output was made (the header's included)
  refused,       // the record was reported and gave no output
  bad_header,    // the header was reported: the run ends with status 2
  write_failed,  // writing failed: the run must end
};

class CsvBatch {
 public:
  // The window of calculate and exact must be loaded in the user-interface layer. The streams
  // are borrowed; `read_size` as for cli::LineReader.
  CsvBatch(const Options& options, std::FILE* in, std::FILE* out, std::FILE* err,
           Flush flush = Flush::in_blocks, std::size_t read_size = 64 * 1024);
  ~CsvBatch();
  CsvBatch(const CsvBatch&) = delete;
  CsvBatch& operator=(const CsvBatch&) = delete;

  // Waits for the first byte of the next record; false at the end of the input, on a read error
  // (read_failed()) and after a bad header. Empty lines before it are skipped.
  bool next_record();

  // Reads the record that next_record() found to its end and handles it.
  CsvResult handle();

  // Writes the whole records gathered; false when writing fails. Allocates nothing.
  bool flush() noexcept;

  // The whole records gathered and not yet written.
  [[nodiscard]] std::string_view pending() const noexcept;

  // The number of the line where the record at hand starts.
  [[nodiscard]] std::uint64_t line_number() const noexcept;

  [[nodiscard]] bool read_failed() const noexcept;
  [[nodiscard]] int read_error_number() const noexcept;

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

// The output names of the tab mode for a header line, "" when `line` is none (see above).
[[nodiscard]] std::string tab_header_names(std::string_view line, const Options& options);

}  // namespace cli
