// quenvar-calc: the command-line companion of Quenvar. It runs the window's own Calculate handler
// over the headless user-interface layer, line by line, and exposes the two conversions and the
// rounding rule, so that batches of inputs can be computed and the conversions checked from
// outside; --exact puts the exact return (calc/exact_return.h) beside the window's. Input and
// output are UTF-8 unless --gbk; see usage_text below.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "app/cli_encoding.h"
#include "app/cli_lines.h"
#include "app/cli_options.h"
#include "app/version.h"
#include "calc/calculator_fields.h"
#include "calc/exact_return.h"
#include "calc/round_to_digits.h"
#include "form/calculator_form.h"
#include "numtext/exact_decimal.h"
#include "numtext/number_to_text.h"
#include "numtext/text.h"
#include "numtext/to_number.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace {

constexpr std::string_view program_name = "quenvar-calc";

constexpr std::string_view usage_text =
    R"(NAME
       quenvar-calc - Quenvar's earnings calculation and number conversions, line by line

SYNOPSIS
       quenvar-calc [--gbk]
       quenvar-calc [--gbk] --to-number
       quenvar-calc [--gbk] --to-text [--kind KIND]
       quenvar-calc [--gbk] --round N
       quenvar-calc [--gbk] --exact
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

       --gbk  Take input texts as GBK bytes and write output texts as GBK bytes, unconverted.

       -h, --help
              Print this text and exit.

       --version
              Print the program's version and exit.

       Only one of --to-number, --to-text, --round and --exact may be given, and --kind only
       with --to-text.

EXIT STATUS
       0      Every line was handled.
       1      At least one line could not be handled, or reading or writing failed.
       2      The command line was wrong (unknown option, --round without an integer, two
              modes, --kind without --to-text or with an unknown kind, an argument).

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
)";

void write(std::FILE* stream, std::string_view bytes) noexcept {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void report(std::uint64_t line, std::string_view message) {
  std::string text(program_name);
  text += ": line ";
  text += std::to_string(line);
  text += ": ";
  text += message;
  text += '\n';
  write(stderr, text);
}

std::string_view conversion_message(cli::Conversion result, bool to_gbk) noexcept {
  switch (result) {
    case cli::Conversion::ok: break;
    case cli::Conversion::invalid_input:
      return to_gbk ? "the text is not valid UTF-8" : "the result is not valid GBK";
    case cli::Conversion::unmappable:
      return to_gbk ? "the text holds a character that GBK cannot represent"
                    : "the result holds a character that UTF-8 cannot represent";
    case cli::Conversion::no_converter: return "the system has no converter between UTF-8 and GBK";
  }
  return "";
}

// One batch run: the mode's work for each line, with the buffers reused from line to line.
class Batch {
 public:
  explicit Batch(const cli::Options& options) : options_(options) {}

  // Handles one line: writes its output line to stdout, or reports it on stderr and returns false.
  bool handle(std::uint64_t number, const std::string& line) {
    out_.clear();
    std::string_view error;
    switch (options_.mode) {
      case cli::Mode::calculate: error = on_calculate(line); break;
      case cli::Mode::to_number: error = on_to_number(line); break;
      case cli::Mode::to_text: error = on_to_text(line); break;
      case cli::Mode::round: error = on_round(line); break;
      case cli::Mode::exact: error = on_exact(line); break;
    }
    if (!error.empty()) {
      report(number, error);
      return false;
    }
    out_ += '\n';
    write(stdout, out_);
    return true;
  }

 private:
  // The input text as a Text's bytes, in `text`. NUL would end a Text early, so it is refused.
  std::string_view to_text_bytes(std::string_view field, std::string& text) {
    if (field.find('\0') != std::string_view::npos) return "the text holds a NUL byte";
    if (options_.gbk) {
      text.assign(field);
      return {};
    }
    return conversion_message(cli::utf8_to_gbk(field, text), true);
  }

  // Appends a Text's bytes to the output line.
  std::string_view append_text(std::string_view text) {
    if (options_.gbk) {
      out_ += text;
      return {};
    }
    const cli::Conversion result = cli::gbk_to_utf8(text, converted_);
    if (result != cli::Conversion::ok) return conversion_message(result, false);
    out_ += converted_;
    return {};
  }

  void append_bits(double number) {
    const std::array<char, 16> digits = cli::format_bits(std::bit_cast<std::uint64_t>(number));
    out_.append(digits.data(), digits.size());
  }

  // The three texts of a calculation line into texts_ (amount, days, rate), as Text bytes.
  std::string_view read_fields(std::string_view line) {
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
      const auto tabs = static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t'));
      message_ = "expected three texts separated by tabs (amount, days, rate), found ";
      message_ += std::to_string(tabs + 1);
      return message_;
    }
    const std::string_view fields[3] = {
        line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
    for (int i = 0; i < 3; ++i)
      if (std::string_view error = to_text_bytes(fields[i], texts_[i]); !error.empty())
        return error;
    return {};
  }

  // The texts of texts_ typed into the window and 计算 clicked.
  void click_calculate() {
    ui::headless::set_text(calc::amount_box, texts_[0].c_str());
    ui::headless::set_text(calc::days_box, texts_[1].c_str());
    ui::headless::set_text(calc::rate_box, texts_[2].c_str());
    ui::headless::click(form::calculate_button);
  }

  std::string_view on_calculate(std::string_view line) {
    if (std::string_view error = read_fields(line); !error.empty()) return error;
    click_calculate();
    if (std::string_view error = append_text(ui::headless::text(calc::rate_fraction_box));
        !error.empty())
      return error;
    out_ += '\t';
    return append_text(ui::headless::text(calc::result_box));
  }

  // The window's return, the exact return and whether the two have the same value.
  std::string_view on_exact(std::string_view line) {
    if (std::string_view error = read_fields(line); !error.empty()) return error;
    const calc::ExactReturn exact = calc::exact_return(texts_[0], texts_[1], texts_[2]);
    if (exact.status != calc::ExactReturn::Status::ok) return exact_message(exact);
    click_calculate();
    const std::string shown = ui::headless::text(calc::result_box);
    if (std::string_view error = append_text(shown); !error.empty()) return error;
    out_ += '\t';
    out_ += exact.view();
    out_ += calc::same_value(shown, exact) ? "\t=" : "\t!=";
    return {};
  }

  std::string_view exact_message(const calc::ExactReturn& exact) {
    constexpr std::string_view names[3] = {"the amount", "the number of days", "the rate"};
    const std::string_view name = names[static_cast<int>(exact.field)];
    message_.clear();
    switch (exact.status) {
      case calc::ExactReturn::Status::ok: break;
      case calc::ExactReturn::Status::too_many_digits:
        message_.append(name)
            .append(" has more than ")
            .append(std::to_string(numtext::exact_digits_max))
            .append(" significant digits, more than --exact reads");
        break;
      case calc::ExactReturn::Status::exponent_out_of_range:
        message_.append("the exponent of ")
            .append(name)
            .append(" is beyond 10^15 in magnitude, more than --exact reads");
        break;
      case calc::ExactReturn::Status::too_large:
        message_.append("the exact return has more than ")
            .append(std::to_string(calc::exact_return_integer_digits_max))
            .append(" digits before the point, more than --exact writes");
        break;
    }
    return message_;
  }

  std::string_view on_to_number(std::string_view line) {
    if (std::string_view error = to_text_bytes(line, texts_[0]); !error.empty()) return error;
    append_bits(numtext::to_number(texts_[0].c_str()));
    return {};
  }

  std::string_view on_to_text(std::string_view line) {
    char* text = nullptr;  // ours to release
    switch (options_.kind) {
      case cli::Kind::u8: {
        const std::optional<std::int64_t> value = cli::parse_integer(line, 0, UINT8_MAX);
        if (!value) return "expected a decimal integer from 0 to 255";
        text = numtext::uint8_to_text(static_cast<std::uint8_t>(*value));
        break;
      }
      case cli::Kind::i16: {
        const std::optional<std::int64_t> value = cli::parse_integer(line, INT16_MIN, INT16_MAX);
        if (!value) return "expected a decimal integer from -32768 to 32767";
        text = numtext::int16_to_text(static_cast<std::int16_t>(*value));
        break;
      }
      case cli::Kind::i32: {
        const std::optional<std::int64_t> value = cli::parse_integer(line, INT32_MIN, INT32_MAX);
        if (!value) return "expected a decimal integer from -2147483648 to 2147483647";
        text = numtext::int32_to_text(static_cast<std::int32_t>(*value));
        break;
      }
      case cli::Kind::i64: {
        const std::optional<std::int64_t> value = cli::parse_integer(line, INT64_MIN, INT64_MAX);
        if (!value) {
          return "expected a decimal integer from -9223372036854775808 to 9223372036854775807";
        }
        text = numtext::int64_to_text(*value);
        break;
      }
      case cli::Kind::f32: {
        const std::optional<std::uint32_t> bits = cli::parse_bits32(line);
        if (!bits) return "expected the 8 hexadecimal digits of a float's bits";
        text = numtext::float_to_text(std::bit_cast<float>(*bits));
        break;
      }
      case cli::Kind::f64: {
        const std::optional<std::uint64_t> bits = cli::parse_bits(line);
        if (!bits) return "expected the 16 hexadecimal digits of a Number's bits";
        text = numtext::number_to_text(std::bit_cast<double>(*bits));
        break;
      }
    }
    const std::string_view error = append_text(text != nullptr ? text : "");
    numtext::release_text(text);
    return error;
  }

  std::string_view on_round(std::string_view line) {
    const std::optional<std::uint64_t> bits = cli::parse_bits(line);
    if (!bits) return "expected the 16 hexadecimal digits of a Number's bits";
    append_bits(calc::round_to_digits(std::bit_cast<double>(*bits), options_.digits));
    return {};
  }

  const cli::Options& options_;
  std::string texts_[3];
  std::string converted_;
  std::string out_;
  std::string message_;  // a message made for the line at hand
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes in and out as they stand: no CRLF translation, no end at Ctrl+Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::span<const char* const> args(argv + (argc > 0 ? 1 : 0),
                                          argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  const cli::ParsedOptions parsed = cli::parse_options(args);
  if (!parsed.error.empty()) {
    std::string text(program_name);
    text += ": " + parsed.error + "\nTry '" + std::string(program_name) + " --help'.\n";
    write(stderr, text);
    return 2;
  }
  if (parsed.options.help) {
    write(stdout, usage_text);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (parsed.options.version) {
    write(stdout, std::string(program_name) + " (Quenvar) " + app::version + "\n");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  ui::init_ui_layer();
  if (parsed.options.mode == cli::Mode::calculate || parsed.options.mode == cli::Mode::exact)
    ui::load_window(form::calculator_form());

  Batch batch(parsed.options);
  cli::LineReader reader(stdin);  // borrowed stream
  std::string line;
  bool all_good = true;
  while (reader.next(line))
    if (!batch.handle(reader.line_number(), line)) all_good = false;

  if (reader.failed()) {
    write(stderr, std::string(program_name) + ": reading standard input failed\n");
    all_good = false;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    write(stderr, std::string(program_name) + ": writing standard output failed\n");
    all_good = false;
  }
  return all_good ? 0 : 1;
}
