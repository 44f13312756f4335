// Failure reporting for the end-to-end driver.
//
// A Report collects the outcome of every check of one scenario. A failed check prints one line
// that names the check and shows both values, for example
//     FAIL calculate: 编辑框5 after rate "-8": expected "-15.34", actual "15.34"
// and the scenario goes on, so that one run shows every difference. Abort ends the scenario at
// once (the window never appeared, the program died): the driver catches it in main, prints it
// and exits with 1. finish() prints the summary and gives the driver's exit code: 0 when every
// check held, 1 otherwise.
//
// All output is UTF-8 on stdout, flushed line by line, so that the harness log interleaves
// correctly with Wine's own messages.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace e2e {

// UTF-16 (the Win32 W functions) to UTF-8 (the log).
std::string utf8(std::wstring_view text);

// Writes one line to stdout and flushes it.
void say(std::string_view line);

// The scenario cannot go on; what() says why.
class Abort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Report {
 public:
  explicit Report(std::string scenario) : scenario_(std::move(scenario)) {}

  // Records a check; on failure prints `what: expected E, actual A`. Returns ok.
  bool check(bool ok, std::string_view what, std::string_view expected, std::string_view actual);

  // Texts are shown quoted, with control characters escaped and long texts shortened.
  bool expect_text(std::string_view what, std::wstring_view expected, std::wstring_view actual);
  bool expect_int(std::string_view what, long long expected, long long actual);
  bool expect_hex(std::string_view what, unsigned long expected, unsigned long actual);

  // Prints a step heading, so that a failure can be placed in the run.
  void step(std::string_view what);

  [[noreturn]] void abort(std::string_view why);

  // Prints "<scenario>: N checks, F failed" and returns the exit code (0 or 1).
  int finish() const;

  const std::string& scenario() const noexcept { return scenario_; }

 private:
  std::string scenario_;
  int checks_ = 0;
  int failures_ = 0;
};

// "投资金额" -> "\"投资金额\""; texts over 80 characters become their head, "...", their
// length and their tail, so that a 1 MiB paste does not flood the log.
std::string quoted(std::wstring_view text);

}  // namespace e2e
