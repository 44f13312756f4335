#include "cli/batch.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "calc/calculator_fields.h"
#include "calc/exact_return.h"
#include "calc/round_to_digits.h"
#include "calc/window_return.h"
#include "cli/encoding.h"
#include "cli/quick_line.h"
#include "form/calculator_form.h"
#include "numtext/exact_decimal.h"
#include "numtext/number_to_text.h"
#include "numtext/scan_stream.h"
#include "numtext/text.h"
#include "numtext/to_number.h"
#include "ui/headless/headless.h"

namespace cli {
namespace {

std::string_view conversion_message(Conversion result, bool to_gbk) noexcept {
  switch (result) {
    case Conversion::ok: break;
    case Conversion::invalid_input:
      return to_gbk ? "the text is not valid UTF-8" : "the result is not valid GBK";
    case Conversion::unmappable:
      return to_gbk ? "the text holds a character that GBK cannot represent"
                    : "the result holds a character that UTF-8 cannot represent";
    case Conversion::no_converter: return "the system has no converter between UTF-8 and GBK";
  }
  return "";
}

// One text of a line as it streams by: refused if it holds a NUL byte (it would end a Text
// early) or, unless --gbk, if it is not UTF-8 or holds a character that GBK lacks; otherwise
// its GBK bytes are kept as they are while they are few (the usual texts), and scanned for the
// window's Number once they are more; for --exact, scanned for the exact decimal as well.
class TextField final : public Utf8ToGbk::Sink {
 public:
  // The most GBK bytes of a text kept as they are.
  static constexpr std::size_t held_max = plain_text_max;

  TextField(bool gbk, bool exact) noexcept : gbk_(gbk), exact_(exact), converter_(*this) {}

  void begin() noexcept {
    nul_ = false;
    held_ = 0;
    scanning_ = false;
    if (exact_) exact_scan_ = numtext::ExactScanStream{};
  }

  void feed(std::string_view bytes) {
    if (nul_) return;  // the text is refused whatever follows
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
      nul_ = true;
      return;
    }
    // ASCII is its own GBK (cli::ascii_length): taken at once where the converter would pass
    // it on unchanged.
    if (gbk_ || (converter_.passes_ascii() && ascii_length(bytes) == bytes.size())) {
      put(bytes);
    } else {
      converter_.feed(bytes);
    }
  }

  // The text's fault, or "" when it is good.
  std::string_view finish() {
    const Conversion converted = gbk_ ? Conversion::ok : converter_.finish();
    if (nul_) return "the text holds a NUL byte";
    return conversion_message(converted, true);
  }

  // Whether ASCII goes on as it stands (cli::Utf8ToGbk::passes_ascii) at the start of a text.
  [[nodiscard]] bool passes_ascii() const noexcept { return gbk_ || converter_.passes_ascii(); }

  // A text with the same Number, for the window's field: the text itself where it was kept,
  // else the short text of its scan (numtext/scan_stream.h). Valid until the next begin().
  [[nodiscard]] std::string_view number_text() noexcept {
    if (!scanning_) return {held_text_.data(), held_};
    short_text_ = number_.short_text();
    return short_text_.view();
  }
  [[nodiscard]] numtext::ExactDecimal exact() const noexcept { return exact_scan_.result(); }

 private:
  void put(std::string_view gbk) override {
    if (exact_) exact_scan_.feed(gbk);
    if (!scanning_) {
      if (gbk.size() <= held_max - held_) {
        std::memcpy(held_text_.data() + held_, gbk.data(), gbk.size());
        held_ += gbk.size();
        return;
      }
      scanning_ = true;  // too long to keep: the scan takes over from the start
      number_ = numtext::ScanStream{};
      number_.feed(std::string_view(held_text_.data(), held_));
    }
    number_.feed(gbk);
  }

  bool gbk_;
  bool exact_;
  bool nul_ = false;
  bool scanning_ = false;  // the text has outgrown held_text_
  std::size_t held_ = 0;
  std::array<char, held_max> held_text_{};
  numtext::ScanStream number_;
  numtext::ShortNumberText short_text_;
  numtext::ExactScanStream exact_scan_;
  Utf8ToGbk converter_;
};

// The line of --to-text or --round, kept up to 64 bytes: any good line is shorter. For the
// integer kinds a run of zeros after the sign is kept as one zero, which changes neither the
// value nor whether the line is good.
class ShortLine {
 public:
  static constexpr std::size_t capacity = 64;

  void begin(bool squeeze_zeros) noexcept {
    length_ = 0;
    overlong_ = false;
    squeeze_zeros_ = squeeze_zeros;
  }

  void feed(std::string_view bytes) noexcept {
    for (const char c : bytes) {
      if (squeeze_zeros_ && c == '0' && only_a_zero()) continue;
      if (length_ == capacity) {
        overlong_ = true;
        return;
      }
      bytes_[length_++] = c;
    }
  }

  // The line, or nullopt when it was longer than any good line.
  [[nodiscard]] std::optional<std::string_view> view() const noexcept {
    if (overlong_) return std::nullopt;
    return std::string_view(bytes_.data(), length_);
  }

 private:
  // Whether the line so far is "0", "+0" or "-0".
  [[nodiscard]] bool only_a_zero() const noexcept {
    if (length_ == 1) return bytes_[0] == '0';
    return length_ == 2 && (bytes_[0] == '+' || bytes_[0] == '-') && bytes_[1] == '0';
  }

  std::array<char, capacity> bytes_{};
  std::size_t length_ = 0;
  bool overlong_ = false;
  bool squeeze_zeros_ = false;
};

}  // namespace

bool write_all(std::FILE* stream, std::string_view bytes) noexcept {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

class Batch::Work {
 public:
  Work(const Options& options, std::FILE* out, std::FILE* err, Flush flush)
      : options_(options),
        out_stream_(out),
        err_stream_(err),
        flush_(flush),
        fields_{TextField(options.gbk, options.mode == Mode::exact),
                TextField(options.gbk, options.mode == Mode::exact),
                TextField(options.gbk, options.mode == Mode::exact)} {
    out_.reserve(output_block + 1024);  // the block and the line that fills it, as a rule
  }

  LineResult handle(LineReader& reader) {
    std::string_view piece = reader.piece();
    if (!(reader.line_ended() && quick_line(piece))) {
      begin_line();
      for (; !piece.empty(); piece = reader.piece()) feed(piece);
      const std::string_view error = end_line();
      if (!error.empty()) {
        out_.resize(complete_);  // what the line had written goes
        return report(reader.line_number(), error);
      }
    }
    out_ += '\n';
    complete_ = out_.size();
    if (flush_ == Flush::every_line || complete_ >= output_block) {
      return flush() ? LineResult::handled : LineResult::write_failed;
    }
    return LineResult::handled;
  }

  [[nodiscard]] std::string_view pending() const noexcept { return {out_.data(), complete_}; }

  void begin_texts() { begin_line(); }
  void feed_text(int place, std::string_view piece) { fields_[place].feed(piece); }
  std::string_view end_texts(std::string& results) {
    tabs_ = 2;
    const std::size_t start = out_.size();
    const std::string_view error = end_line();
    results.assign(out_, start);
    out_.resize(start);
    return error;
  }

  LineResult put_line(std::string_view line) {
    out_ += line;
    out_ += '\n';
    complete_ = out_.size();
    if (flush_ == Flush::every_line || complete_ >= output_block) {
      return flush() ? LineResult::handled : LineResult::write_failed;
    }
    return LineResult::handled;
  }

  bool flush() noexcept {
    const bool written = write_all(out_stream_, std::string_view(out_.data(), complete_));
    out_.erase(0, complete_);
    complete_ = 0;
    return written;
  }

 private:
  void begin_line() {
    tabs_ = 0;
    switch (options_.mode) {
      case Mode::calculate:
      case Mode::exact:
        for (TextField& field : fields_) field.begin();
        break;
      case Mode::to_number: fields_[0].begin(); break;
      case Mode::to_text:
        line_.begin(options_.kind != Kind::f32 && options_.kind != Kind::f64);
        break;
      case Mode::round: line_.begin(false); break;
    }
  }

  void feed(std::string_view piece) {
    switch (options_.mode) {
      case Mode::calculate:
      case Mode::exact: feed_fields(piece); break;
      case Mode::to_number: fields_[0].feed(piece); break;
      case Mode::to_text:
      case Mode::round: line_.feed(piece); break;
    }
  }

  // Tab-separated texts: the first three go to their fields, the rest are only counted.
  void feed_fields(std::string_view piece) {
    for (;;) {
      const std::size_t tab = piece.find('\t');
      if (tabs_ < 3) fields_[tabs_].feed(piece.substr(0, tab));
      if (tab == std::string_view::npos) return;
      ++tabs_;
      piece.remove_prefix(tab + 1);
    }
  }

  // The line's output in out_, or its fault.
  std::string_view end_line() {
    switch (options_.mode) {
      case Mode::calculate: return on_calculate();
      case Mode::to_number: return on_to_number();
      case Mode::to_text: return on_to_text();
      case Mode::round: return on_round();
      case Mode::exact: return on_exact();
    }
    return {};
  }

  LineResult report(std::uint64_t line, std::string_view message) {
    report_.assign(program_name);
    report_ += ": line ";
    report_ += std::to_string(line);
    report_ += ": ";
    report_ += message;  // may be text_
    report_ += '\n';
    return write_all(err_stream_, report_) ? LineResult::refused : LineResult::write_failed;
  }

  // Appends a Text's bytes to the output line. ASCII, as the conversions' results are, is the
  // same in UTF-8, where the system's converter takes it at all (asked once).
  std::string_view append_text(std::string_view text) {
    if (options_.gbk) {
      out_ += text;
      return {};
    }
    if (!text.empty() && ascii_length(text) == text.size()) {
      if (ascii_output_ == Conversion::ok) {
        out_ += text;
        return {};
      }
      if (ascii_output_ == unknown) ascii_output_ = gbk_to_utf8(text, converted_);
      if (ascii_output_ != Conversion::ok) return conversion_message(ascii_output_, false);
      out_ += text;
      return {};
    }
    const Conversion result = gbk_to_utf8(text, converted_);
    if (result != Conversion::ok) return conversion_message(result, false);
    out_ += converted_;
    return {};
  }

  void append_bits(double number) {
    const std::array<char, 16> digits = format_bits(std::bit_cast<std::uint64_t>(number));
    out_.append(digits.data(), digits.size());
  }

  // The three texts of a calculation line: their count first, then each text's own fault.
  std::string_view finish_fields() {
    // Every field is finished, so that each starts the next line afresh.
    std::string_view faults[3];
    for (std::size_t i = 0; i < 3; ++i) faults[i] = fields_[i].finish();
    if (tabs_ != 2) {
      text_ = "expected three texts separated by tabs (amount, days, rate), found ";
      text_ += std::to_string(tabs_ + 1);
      return text_;
    }
    for (const std::string_view fault : faults)
      if (!fault.empty()) return fault;
    return {};
  }

  // The fields' texts typed into the window and 计算 clicked.
  void click_calculate() {
    ui::headless::set_text(calc::amount_box, fields_[0].number_text());
    ui::headless::set_text(calc::days_box, fields_[1].number_text());
    ui::headless::set_text(calc::rate_box, fields_[2].number_text());
    ui::headless::click(form::calculate_button);
  }

  // The usual line of the default mode and of --exact, whole in the reader's buffer: its plain
  // texts straight to the window's arithmetic (cli/quick_line.h), which shows what a click
  // would show, and to the exact return, and the results to the output as they are, where the
  // converters pass ASCII as it stands. False, with nothing done, for any other line, and for a
  // line beyond the limits of --exact, whose message the general way gives.
  bool quick_line(std::string_view line) {
    if (options_.mode != Mode::calculate && options_.mode != Mode::exact) return false;
    if (!fields_[0].passes_ascii() || !(options_.gbk || ascii_output_ == Conversion::ok))
      return false;
    const PlainTabs tabs = plain_tabs(line);
    if (!tabs.plain()) return false;
    if (options_.mode == Mode::exact) return QuickLine::append_exact(fields_at(line, tabs), out_);
    quick_.append_calculate(line.substr(0, tabs.first),
                            line.substr(tabs.first + 1, tabs.second - tabs.first - 1),
                            line.substr(tabs.second + 1), '\t', out_);
    return true;
  }

  // The columns of --exact after the window's return `shown`: the exact return, and whether the
  // two have the same value.
  void append_exact_columns(std::string_view shown, const calc::ExactReturn& exact) {
    out_ += '\t';
    out_ += exact.view();
    out_ += calc::same_value(shown, exact) ? "\t=" : "\t!=";
  }

  std::string_view on_calculate() {
    if (std::string_view error = finish_fields(); !error.empty()) return error;
    click_calculate();
    if (std::string_view error = append_text(ui::headless::text_view(calc::rate_fraction_box));
        !error.empty())
      return error;
    out_ += '\t';
    return append_text(ui::headless::text_view(calc::result_box));
  }

  // The window's return, the exact return and whether the two have the same value.
  std::string_view on_exact() {
    if (std::string_view error = finish_fields(); !error.empty()) return error;
    const calc::ExactReturn exact =
        calc::exact_return(fields_[0].exact(), fields_[1].exact(), fields_[2].exact());
    if (exact.status != calc::ExactReturn::Status::ok) return exact_message(exact);
    click_calculate();
    const std::string shown = ui::headless::text(calc::result_box);
    if (std::string_view error = append_text(shown); !error.empty()) return error;
    append_exact_columns(shown, exact);
    return {};
  }

  std::string_view exact_message(const calc::ExactReturn& exact) {
    constexpr std::string_view names[3] = {"the amount", "the number of days", "the rate"};
    const std::string_view name = names[static_cast<int>(exact.field)];
    text_.clear();
    switch (exact.status) {
      case calc::ExactReturn::Status::ok: break;
      case calc::ExactReturn::Status::too_many_digits:
        text_.append(name)
            .append(" has more than ")
            .append(std::to_string(numtext::exact_digits_max))
            .append(" significant digits, more than --exact reads");
        break;
      case calc::ExactReturn::Status::exponent_out_of_range:
        text_.append("the exponent of ")
            .append(name)
            .append(" is beyond 10^15 in magnitude, more than --exact reads");
        break;
      case calc::ExactReturn::Status::too_large:
        text_.append("the exact return has more than ")
            .append(std::to_string(calc::exact_return_integer_digits_max))
            .append(" digits before the point, more than --exact writes");
        break;
    }
    return text_;
  }

  std::string_view on_to_number() {
    if (std::string_view error = fields_[0].finish(); !error.empty()) return error;
    append_bits(numtext::to_number(fields_[0].number_text()));
    return {};
  }

  std::string_view on_to_text() {
    const std::optional<std::string_view> line = line_.view();
    char* text = nullptr;  // ours to release
    switch (options_.kind) {
      case Kind::u8: {
        const auto value = line ? parse_integer(*line, 0, UINT8_MAX) : std::nullopt;
        if (!value) return "expected a decimal integer from 0 to 255";
        text = numtext::uint8_to_text(static_cast<std::uint8_t>(*value));
        break;
      }
      case Kind::i16: {
        const auto value = line ? parse_integer(*line, INT16_MIN, INT16_MAX) : std::nullopt;
        if (!value) return "expected a decimal integer from -32768 to 32767";
        text = numtext::int16_to_text(static_cast<std::int16_t>(*value));
        break;
      }
      case Kind::i32: {
        const auto value = line ? parse_integer(*line, INT32_MIN, INT32_MAX) : std::nullopt;
        if (!value) return "expected a decimal integer from -2147483648 to 2147483647";
        text = numtext::int32_to_text(static_cast<std::int32_t>(*value));
        break;
      }
      case Kind::i64: {
        const auto value = line ? parse_integer(*line, INT64_MIN, INT64_MAX) : std::nullopt;
        if (!value) {
          return "expected a decimal integer from -9223372036854775808 to 9223372036854775807";
        }
        text = numtext::int64_to_text(*value);
        break;
      }
      case Kind::f32: {
        const auto bits = line ? parse_bits32(*line) : std::nullopt;
        if (!bits) return "expected the 8 hexadecimal digits of a float's bits";
        text = numtext::float_to_text(std::bit_cast<float>(*bits));
        break;
      }
      case Kind::f64: {
        const auto bits = line ? parse_bits(*line) : std::nullopt;
        if (!bits) return "expected the 16 hexadecimal digits of a Number's bits";
        text = numtext::number_to_text(std::bit_cast<double>(*bits));
        break;
      }
    }
    const std::string_view error = append_text(text != nullptr ? text : "");
    numtext::release_text(text);
    return error;
  }

  std::string_view on_round() {
    const std::optional<std::string_view> line = line_.view();
    const auto bits = line ? parse_bits(*line) : std::nullopt;
    if (!bits) return "expected the 16 hexadecimal digits of a Number's bits";
    append_bits(calc::round_to_digits(std::bit_cast<double>(*bits), options_.digits));
    return {};
  }

  const Options& options_;
  std::FILE* out_stream_;  // borrowed
  std::FILE* err_stream_;  // borrowed
  Flush flush_;
  std::size_t complete_ = 0;  // out_'s bytes that are whole lines
  TextField fields_[3];
  std::uint64_t tabs_ = 0;  // in the line so far
  ShortLine line_;
  std::string converted_;
  // What the converter does with an ASCII text (the same for all of them), once it is known.
  static constexpr auto unknown = static_cast<Conversion>(-1);
  Conversion ascii_output_ = unknown;
  std::string out_;
  QuickLine quick_;     // the default mode's kept rate fraction
  std::string text_;    // a message made for the line at hand
  std::string report_;  // the line that names it
};

Batch::Batch(const Options& options, std::FILE* out, std::FILE* err, Flush flush)
    : work_(std::make_unique<Work>(options, out, err, flush)) {}

Batch::~Batch() = default;

LineResult Batch::handle(LineReader& reader) { return work_->handle(reader); }

bool Batch::flush() noexcept { return work_->flush(); }

std::string_view Batch::pending() const noexcept { return work_->pending(); }

void Batch::begin_texts() { work_->begin_texts(); }

void Batch::feed_text(int place, std::string_view piece) { work_->feed_text(place, piece); }

std::string_view Batch::end_texts(std::string& results) { return work_->end_texts(results); }

LineResult Batch::put_line(std::string_view line) { return work_->put_line(line); }

}  // namespace cli
