#pragma once
// The companion's work on its input lines, one mode for the whole run (cli/options.h).
//
// Each line is handled as it streams through the line reader, piece by piece: no line is held,
// whatever its length. A text field keeps only what its conversions need (numtext/scan_stream.h:
// the few digits and counts that decide its Number, and for --exact up to 100 significant
// digits); its UTF-8 is checked and converted to GBK on the way (cli::Utf8ToGbk); the lines of
// --to-text and --round keep at most 64 bytes, which is more than any good line has. The window's
// fields get short texts with the same Numbers as the texts read, so the window computes what it
// would compute from the whole texts. Results and messages are those of the whole lines.
//
// The output lines are gathered and written in blocks of about 64 KiB (with Flush::every_line,
// each line as soon as it is made, as for a terminal); flush() writes what is left. Reports go to
// the error stream at once.
//
//   cli::Batch batch(options, stdout, stderr);        // both streams borrowed
//   cli::LineReader reader(stdin);
//   while (reader.next_line()) {
//     if (batch.handle(reader) == cli::LineResult::write_failed) break;
//   }
//   batch.flush();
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

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

}  // namespace cli
