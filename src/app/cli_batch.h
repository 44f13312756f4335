#pragma once
// The companion's work on its input lines, one mode for the whole run (app/cli_options.h).
//
// Each line is handled as it streams through the line reader, piece by piece: no line is held,
// whatever its length. A text field keeps only what its conversions need (numtext/scan_stream.h:
// the few digits and counts that decide its Number, and for --exact up to 100 significant
// digits); its UTF-8 is checked and converted to GBK on the way (cli::Utf8ToGbk); the lines of
// --to-text and --round keep at most 64 bytes, which is more than any good line has. The window's
// fields get short texts with the same Numbers as the texts read, so the window computes what it
// would compute from the whole texts. Results and messages are those of the whole lines.
//
//   cli::Batch batch(options, stdout, stderr);        // both streams borrowed
//   cli::LineReader reader(stdin);
//   while (reader.next_line()) {
//     if (batch.handle(reader) == cli::LineResult::write_failed) break;
//   }
//
// Memory: a few tens of KiB for the conversion buffers, whatever the input.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/cli_lines.h"
#include "app/cli_options.h"

namespace cli {

enum class LineResult {
  handled,       // its output line was written
  refused,       // it was reported on the error stream and gave no output line
  write_failed,  // writing its output line or its report failed: the run must end
};

class Batch {
 public:
  // The window of calculate and exact must be loaded in the user-interface layer.
  Batch(const Options& options, std::FILE* out, std::FILE* err);
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

  // The line that reader.next_line() has just started, read to its end.
  LineResult handle(LineReader& reader);

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

}  // namespace cli
