#pragma once
// The companion's work on its input lines, one mode for the whole run (cli/options.h). Each line
// is handled as it streams through the line reader, whatever its length, and gives what the
// window gives for the whole line: the rules (what a text keeps, the quick way of plain lines,
// the output blocks, the failed writes) are in docs/companion.md, "How a line streams through".
//
//   cli::Batch batch(options, stdout, stderr);        // both streams borrowed
//   cli::LineReader reader(stdin);
//   while (reader.next_line()) {
//     if (batch.handle(reader) == cli::LineResult::write_failed) break;
//   }
//   batch.flush();
//
// With Flush::every_line each output line is written as soon as it is made (as for a terminal);
// flush() writes what is left. Reports go to the error stream at once.
//
// Memory: about 100 KiB for the conversion and output buffers, whatever the input.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "cli/lines.h"
#include "cli/options.h"

namespace cli {

// Writes all of `bytes` to `stream`; false when the stream takes less. Every write of the
// companion goes through here, and the first that fails ends the run: a message and exit status
// 1, with what could be written already written. A broken pipe is such a failure where SIGPIPE
// is ignored (and on Windows); where it has its default action, as in a shell, the signal ends
// the program quietly at that write, as it ends the other filters of a pipeline.
bool write_all(std::FILE* stream, std::string_view bytes) noexcept;

enum class LineResult {
  handled,       // its output line was made (and written, or gathered for the next block)
  refused,       // it was reported on the error stream and gave no output line
  write_failed,  // writing a block of output or a report failed: the run must end
};

enum class Flush {
  in_blocks,   // output written in blocks of about 64 KiB
  every_line,  // each line written as soon as it is made
};

class Batch {
 public:
  // The most output gathered before it is written.
  static constexpr std::size_t output_block = 64 * 1024;

  // The window of calculate and exact must be loaded in the user-interface layer.
  Batch(const Options& options, std::FILE* out, std::FILE* err, Flush flush = Flush::in_blocks);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // The line that reader.next_line() has just started, read to its end.
  LineResult handle(LineReader& reader);

  // Writes the output lines gathered so far (the whole lines only, should a line be in the
  // making); false when writing fails. Allocates nothing: safe in an out-of-memory report.
  bool flush() noexcept;

  // The output lines gathered and not yet written, whole lines only: what a stop by a signal
  // between two lines writes before the program ends.
  [[nodiscard]] std::string_view pending() const noexcept;

  // The general way for the three texts of a calculation given apart, each piece by piece and in
  // any order, as the fields of a CSV record come (cli/csv.h): begin_texts(), feed_text() with
  // the text's place (0 the amount, 1 the days, 2 the rate), end_texts(). end_texts() gives the
  // fault of the texts, as a line of them would be reported, or "" with `results` holding what
  // the line's output would hold: "0.08\t15.34", "15.34\t15.34\t=". The fault stays valid until
  // the next call.
  void begin_texts();
  void feed_text(int place, std::string_view piece);
  std::string_view end_texts(std::string& results);

  // Gathers `line` and its LF as an output line as it stands (a header line's names).
  LineResult put_line(std::string_view line);

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

}  // namespace cli
