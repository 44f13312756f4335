// quenvar-calc: the command-line companion of Quenvar. It computes what the window's Calculate
// handler shows, line by line, and exposes the two conversions and the rounding rule, so that
// batches of inputs can be computed and the conversions checked from outside; --exact puts the
// exact return (calc/exact_return.h) beside the window's. Input and output are UTF-8 unless
// --gbk; see usage_text below, and docs/companion.md for how the lines stream through.
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include "app/version.h"
#include "cli/batch.h"
#include "cli/csv.h"
#include "cli/lines.h"
#include "cli/options.h"
#include "form/calculator_form.h"
#include "numtext/text.h"
#include "ui/layer.h"

namespace {

using cli::program_name;

// UTF-8 whatever the narrow literals' encoding (GBK, as the window's texts): it names the captions.
constexpr std::u8string_view usage_utf8 =
    u8R"(NAME
       quenvar-calc - Quenvar's earnings calculation and number conversions, line by line

SYNOPSIS
       quenvar-calc [--gbk] [--first-line N]
       quenvar-calc [--gbk] [--first-line N] --to-number
       quenvar-calc [--gbk] [--first-line N] --to-text [--kind KIND]
       quenvar-calc [--gbk] [--first-line N] --round N
       quenvar-calc [--gbk] [--first-line N] --exact
       quenvar-calc [--gbk] [--first-line N] [--exact] --csv [--part N]
       quenvar-calc --help
       quenvar-calc --version

DESCRIPTION
       Reads lines from standard input and writes one line to standard output for each good
       input line. A line ends at LF; a CR just before it is dropped, and a last line without
       LF still counts. Output lines end with LF.

       Without a mode, each line holds three texts separated by tabs: the amount, the number
       of days and the annual rate in percent, as they would be typed into the calculator
       window. They are put into the window's fields, the Calculate button is clicked, and the
       line written holds the two texts the window then shows, separated by a tab: the rate as
       a decimal fraction and the estimated return.

       A first line "amount<TAB>days<TAB>rate" (in this order, any letter case, or the
       window's captions 投资金额, 投资天数, 年化利率) is a header: it is written as the names
       of the output columns, "rate_fraction<TAB>return" (年化利率（小数）, 预估收益 after
       the captions; with --exact "return<TAB>exact_return<TAB>agree", 预估收益, 精确收益,
       是否一致).

       Texts are UTF-8 and are converted to GBK (code page 936), the encoding of the
       calculator's texts, by the system's converter; the texts written are converted back.
       With --gbk the bytes are taken and given as they stand.

       A Number is written as the 16 hexadecimal digits of its IEEE 754 bit pattern, upper case
       on output, either case on input; a 32-bit floating-point value (--kind f32) as the 8
       hexadecimal digits of its bit pattern.

       A line that cannot be handled (not valid UTF-8, a character that GBK cannot hold, a
       NUL byte, a wrong number of fields, malformed hexadecimal digits, an integer that is
       malformed or out of its kind's range, a text beyond the limits of --exact) is reported
       on standard error with its line number and produces no output line; the other lines
       are still handled.

       Lines of any length are read as they stream by, in a few MiB of memory, with the
       results of the whole lines.

       The first write that fails ends the run with a message, after everything before it
       has been written. A broken pipe (the reader of the output has gone) ends the program
       at once: quietly, by the signal SIGPIPE, where that signal has its default action, as
       in a shell; with the message and status 1 where it is ignored, and on Windows. Memory
       that runs out ends the run with a message naming the line and status 1, after the
       results of the lines before it. A read that fails ends the run with a message that
       names its reason, after the results of the lines before it.

       Stopped by SIGINT, SIGTERM or SIGHUP, the program ends at a line boundary: the output
       lines written are whole, the results of the lines before are all written, and the
       program ends by the same signal (status 128 + its number in a shell).

OPTIONS
       --to-number
              Each line is one text; write the bits of the Number it converts to.

       --to-text
              Each line holds the bits of a Number (or a value of the kind that --kind
              names); write the text the calculator shows for it.

       --kind KIND, --kind=KIND
              With --to-text: the kind of value each line holds, written by the same
              conversion. KIND is one of
                     u8     an 8-bit unsigned integer, 0 to 255, written as "%u"
                     i16    a 16-bit integer, -32768 to 32767, written as "%d"
                     i32    a 32-bit integer, -2147483648 to 2147483647, written as "%d"
                     i64    a 64-bit integer, -9223372036854775808 to 9223372036854775807
                     f32    a 32-bit floating-point value, by the 8 hexadecimal digits of its
                            bits, written with 6 significant digits ("%.6g"): the 6 digits of
                            its exact value, halves away from zero, exponents of three digits
                     f64    a Number, by its 16 hexadecimal digits (the default)
              An integer is written in decimal with an optional "+" or "-" and nothing else:
              no spaces, no other characters. A NaN of f32 is shown as the floating-point
              unit widens it to a Number, a signalling one made quiet.

       --round N, --round=N
              Each line holds the bits of a Number; write the bits of the Number rounded to N
              decimal places (N from -2147483648 to 2147483647; negative N rounds to tens,
              hundreds and so on), halves away from zero, as the calculator rounds its return.
              A NaN comes back with its quiet bit set, its sign and payload kept.

       --exact
              Each line holds the amount, the days and the rate as without a mode. Write three
              columns separated by tabs: the return the window shows (the second column
              without a mode), the exact return, and "=" or "!=".

              The exact return is amount x rate / 100 / 365 x days computed exactly, as a
              fraction of whole numbers, with no floating point: the texts are read as the
              window reads them (full-width forms folded, leading white space skipped, an
              optional sign, digits with an optional point, an optional exponent after E, e, D
              or d; whatever follows is ignored; no number counts as 0), but with every digit,
              and the rate is divided by 100 exactly rather than written with 13 digits and
              read back. The result is rounded to two decimals, halves away from zero (a bank's
              rule), and written in fixed notation with all its digits, without trailing zeros
              after the point and without a point when the decimals are zero: "15.3", "2",
              "-0.01"; any return that rounds to zero is "0".

              "=" says that the two returns are the same number: the window's text, read as a
              decimal, has the value of the exact return ("1e+013" and "10000000000000" are
              equal; "12.35" and "12.34" are not). The window shows at most 13 significant
              digits, so a longer exact return is "!=" unless its further digits are zeros;
              the window's texts of infinities and not-a-numbers ("1.#INF", "-1.#IND") are
              never equal.

              Limits, so that no line takes much time or memory: a text with more than 100
              significant digits, a text whose written exponent is beyond 10^15 either way
              (unless its digits are all zeros), and an exact return of 10^300 or more in
              magnitude (more than 300 digits before the point, as with an amount of 1e400)
              are errors of their line. Small values are no error: an amount of 1e-400 gives
              "0", and 1e-400 times 1e400 is 1.

       --csv  Read CSV records (RFC 4180) in place of tab-separated lines, without a mode or
              with --exact. The first record is the header: the columns amount, days and rate
              are found by these names in any order and letter case, or by the window's
              captions 投资金额, 投资天数 and 年化利率; every other column passes through. Each
              record is written with its fields as a CSV writer writes them (in quotes only
              when a field holds a comma, a quote, a CR or an LF, quotes doubled) and then the
              new columns: rate_fraction and return (年化利率（小数）, 预估收益 when the header
              names a column by its caption); with --exact return, exact_return and agree, whose
              values are yes and no (预估收益, 精确收益, 是否一致: 是, 否). Each record ends as
              in the input (LF or CRLF); a last record without a line end gets that of the
              record before it; a UTF-8 byte-order mark is kept (not with --gbk); an empty line
              is skipped. A record with another number of fields than the header, an
              unterminated quote, text after a closing quote, a CR without LF outside quotes or
              a text of the three columns that cannot be handled is reported with the line it
              starts on and gives no output record. A header without the three columns, with
              one of them twice, or that is no good record ends the run with status 2. Records
              of any length are handled in a few MiB of memory (beyond 1 MiB a record is held
              in a temporary file until it is known to be good).

       --part N, --part=N
              With --csv: the input is the Nth part of a larger one, each part with its header
              (as GNU parallel --header 1 gives it); a part after the first writes no header.

       --gbk  Take input texts as GBK bytes and write output texts as GBK bytes, unconverted.

       --first-line N, --first-line=N
              Number the input lines from N (1 to 9223372036854775807) in the messages, as
              for a part of a larger input: the block that GNU parallel hands on, say.
              Without it the first line is line 1.

       -h, --help
              Print this text and exit.

       --version
              Print the program's version and exit.

       Only one of --to-number, --to-text, --round and --exact may be given, and --kind only
       with --to-text; --csv only without a mode or with --exact, --part only with --csv.
       Each option may be given once.

EXIT STATUS
       0      Every line was handled.
       1      At least one line could not be handled, reading or writing failed, or memory
              ran out.
       2      The command line was wrong (unknown option, --round without an integer, two
              modes, --kind without --to-text or with an unknown kind, --first-line without
              a line number, an option twice, an argument), or the CSV header lacks a column.

EXAMPLES
       printf '10000\t7\t8\n' | quenvar-calc
              0.08    15.34

       printf '0.1\n' | quenvar-calc --to-number
              3FB999999999999A

       printf '3FB47AE147AE147B\n' | quenvar-calc --to-text
              0.08

       printf '32767\n-32768\n' | quenvar-calc --to-text --kind i16
              32767
              -32768

       printf '4996B428\n' | quenvar-calc --to-text --kind f32
              1.23457e+006

       printf '3FF0147AE147AE14\n' | quenvar-calc --round 2
              3FF028F5C28F5C29

       printf '18250\t69\t5.03\n' | quenvar-calc --exact
              173.53  173.54  !=

       printf 'note,amount,days,rate\n"a, b",10000,7,8\n' | quenvar-calc --csv
              note,amount,days,rate,rate_fraction,return
              "a, b",10000,7,8,0.08,15.34

       parallel --pipe -k --block 4M quenvar-calc < lines.txt > returns.txt
              the same output as quenvar-calc < lines.txt, over all cores (GNU parallel)

       parallel --csv --header 1 --pipe -k --block 4M quenvar-calc --csv --part {#} \
         < records.csv > returns.csv
              the same output as quenvar-calc --csv < records.csv, over all cores
)";
const std::string_view usage_text(reinterpret_cast<const char*>(usage_utf8.data()),
                                  usage_utf8.size());

int output_failed() noexcept {
  const int error = errno;
  std::string text(program_name);
  text += ": writing standard output failed";
  if (error != 0) {
    text += ": ";
    text += std::strerror(error);
  }
  text += '\n';
  (void)cli::write_all(stderr, text);  // nothing more to say if this fails too
  return 1;
}

// The line at hand, for the report of memory that runs out: 0 before the first line (line
// numbers start at 1 or, with --first-line, later).
std::uint64_t current_line = 0;

// The lines' work, whose gathered output the report of memory that runs out writes first.
cli::Batch* batch_in_use = nullptr;
cli::CsvBatch* csv_in_use = nullptr;

bool flush_in_use() noexcept {
  if (batch_in_use != nullptr) return batch_in_use->flush();
  if (csv_in_use != nullptr) return csv_in_use->flush();
  return true;
}

// Ending well when stopped: SIGINT, SIGTERM and SIGHUP end the run at a line boundary, with
// every output line written whole and the lines before all written, and then end the program by
// the same signal (its status 128 + n in a shell). The handler only notes the signal, and the
// run stops after the line at hand; reads and writes are restarted (SA_RESTART), so no write is
// cut short. Only while the run waits for the next line, with no line in the making, does the
// handler end the program itself, after writing the whole lines gathered (`idle_output`): a
// read that waits for more input would otherwise hold the stop back. Standard output is
// unbuffered in the C library, so the lines gathered are all the output not yet written.
// Windows keeps its default Ctrl+C handling: the process ends at once.
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t idle = 0;
const char* volatile idle_output = nullptr;
volatile std::size_t idle_output_size = 0;

#ifndef _WIN32
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

[[noreturn]] void end_by_signal(int signal_number) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // should the signal not end the program
}

extern "C" void on_stop_signal(int signal_number) {
  stop_signal = signal_number;
  if (idle == 0) return;
  const char* data = idle_output;
  std::size_t left = idle_output_size;
  while (left != 0) {
    const ssize_t written = write(STDOUT_FILENO, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  end_by_signal(signal_number);
}

void catch_stop_signals() noexcept {
  for (const int signal_number : stop_signals) {
    struct sigaction old {};
    if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int other : stop_signals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
  }
}
#endif

// While waiting for the next line: the handler may end the program, writing `pending` first.
void begin_idle(std::string_view pending) noexcept {
  idle_output = pending.data();
  idle_output_size = pending.size();
  idle = 1;
}
void end_idle() noexcept { idle = 0; }

// After the line at hand: the output so far written and the program ended by the signal that
// stopped it, if one did. False when writing failed.
[[nodiscard]] bool stop_if_signalled() noexcept {
  if (stop_signal == 0) return true;
  if (!flush_in_use() || std::fflush(stdout) != 0) return false;
#ifndef _WIN32
  end_by_signal(stop_signal);
#else
  std::_Exit(128 + stop_signal);
#endif
}

int input_failed(int error) {
  std::string text(program_name);
  text += ": reading standard input failed";
  if (error != 0) {
    text += ": ";
    text += std::strerror(error);
  }
  text += '\n';
  (void)cli::write_all(stderr, text);
  return 1;
}

// A terminal: on Windows a console (the null device is a character device too, which _isatty
// would count), elsewhere a tty.
bool is_terminal(std::FILE* stream) noexcept {
#ifdef _WIN32
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
#else
  return isatty(fileno(stream)) != 0;
#endif
}

// Out of memory, in the text heap (with the byte count) or in operator new (without): the
// results so far are flushed, the line is named and the run ends with status 1. Nothing here
// allocates.
[[noreturn]] void out_of_memory(std::size_t bytes) noexcept {
  (void)flush_in_use();
  std::fflush(stdout);
  std::array<char, 160> text{};
  char* p = text.data();
  char* const end = text.data() + text.size();
  const auto put = [&](std::string_view piece) {
    for (const char c : piece)
      if (p != end) *p++ = c;
  };
  put(program_name);
  if (current_line != 0) {
    put(": line ");
    p = std::to_chars(p, end, current_line).ptr;
  }
  put(": out of memory");
  if (bytes != 0) {
    put(" (");
    p = std::to_chars(p, end, bytes).ptr;
    put(" bytes asked for)");
  }
  put("\n");
  (void)cli::write_all(stderr,
                       std::string_view(text.data(), static_cast<std::size_t>(p - text.data())));
  std::_Exit(1);
}

void new_failed() { out_of_memory(0); }

// The first line as far as the reader holds it, without its line end, when its LF is there.
std::string_view first_line_of(const cli::LineReader& reader) noexcept {
  std::string_view line = reader.buffered();
  const std::size_t lf = line.find('\n');
  if (lf == std::string_view::npos) return {};
  line = line.substr(0, lf);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The first line of a calculation: a header of the tab mode gives the output columns' names.
cli::LineResult handle_first_line(cli::Batch& batch, cli::LineReader& reader,
                                  const cli::Options& options) {
  const std::string names = cli::tab_header_names(first_line_of(reader), options);
  if (names.empty()) return batch.handle(reader);
  for (std::string_view piece = reader.piece(); !piece.empty(); piece = reader.piece()) {
  }
  return batch.put_line(names);
}

// The CSV mode's run: the header, then each record.
int run_csv(const cli::Options& options, cli::Flush flush) {
  cli::CsvBatch csv(options, stdin, stdout, stderr, flush);  // borrowed streams
  csv_in_use = &csv;
  struct Forget {
    ~Forget() { csv_in_use = nullptr; }
  } forget;
  bool all_good = true;
  for (;;) {
    begin_idle(csv.pending());
    const bool more = csv.next_record();
    end_idle();
    if (!more) break;
    current_line = csv.line_number();
    const cli::CsvResult result = csv.handle();
    if (result == cli::CsvResult::write_failed) {
      if (std::ferror(stdout) != 0) return output_failed();
      if (!csv.flush() || std::fflush(stdout) != 0) return output_failed();
      return 1;
    }
    if (result == cli::CsvResult::bad_header) return 2;
    if (result == cli::CsvResult::refused) all_good = false;
    if (!stop_if_signalled()) return output_failed();
  }
  current_line = 0;
  if (!csv.flush() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return output_failed();
  if (!stop_if_signalled()) return output_failed();
  if (csv.read_failed()) return input_failed(csv.read_error_number());
  return all_good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes in and out as they stand: no CRLF translation, no end at Ctrl+Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::set_new_handler(&new_failed);

  const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                          argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  const cli::ParsedOptions parsed = cli::parse_options(args);
  if (!parsed.error.empty()) {
    std::string text(program_name);
    text += ": " + parsed.error + "\nTry '" + std::string(program_name) + " --help'.\n";
    (void)cli::write_all(stderr, text);
    return 2;
  }
  if (parsed.options.help || parsed.options.version) {
    const std::string text = parsed.options.help
                                 ? std::string(usage_text)
                                 : std::string(program_name) + " (Quenvar) " + app::version + "\n";
    if (!cli::write_all(stdout, text) || std::fflush(stdout) != 0) return output_failed();
    return 0;
  }

  ui::init_ui_layer();
  numtext::set_out_of_memory_handler(&out_of_memory);  // in place of the layer's report
  const bool calculation =
      parsed.options.mode == cli::Mode::calculate || parsed.options.mode == cli::Mode::exact;
  if (calculation) ui::load_window(form::calculator_form());
#ifndef _WIN32
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // the output is gathered in blocks of its own
  catch_stop_signals();
#endif
  const cli::Flush flush = is_terminal(stdout) ? cli::Flush::every_line : cli::Flush::in_blocks;
  if (parsed.options.csv) return run_csv(parsed.options, flush);

  // A terminal shows each result as its line is done, as the C library's line buffering would;
  // anywhere else the results are written in large blocks.
  cli::Batch batch(parsed.options, stdout, stderr, flush);     // borrowed streams
  cli::LineReader reader(stdin, cli::LineReader::buffer_size,  // borrowed stream
                         parsed.options.first_line);
  batch_in_use = &batch;
  struct Forget {
    ~Forget() { batch_in_use = nullptr; }
  } forget;
  bool all_good = true;
  bool first = true;
  for (;;) {
    begin_idle(batch.pending());
    const bool more = reader.next_line();
    end_idle();
    if (!more) break;
    current_line = reader.line_number();
    const cli::LineResult result = first && calculation
                                       ? handle_first_line(batch, reader, parsed.options)
                                       : batch.handle(reader);
    first = false;
    if (result == cli::LineResult::write_failed) {
      if (std::ferror(stdout) != 0) return output_failed();
      // The error stream failed: nothing can be said, but the results so far are written.
      if (!batch.flush() || std::fflush(stdout) != 0) return output_failed();
      return 1;
    }
    if (result == cli::LineResult::refused) all_good = false;
    if (!stop_if_signalled()) return output_failed();
  }
  current_line = 0;

  if (!batch.flush() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    return output_failed();
  if (!stop_if_signalled()) return output_failed();
  if (reader.failed()) return input_failed(reader.error_number());
  return all_good ? 0 : 1;
}
