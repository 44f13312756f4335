// Fuzzes the companion quenvar-calc: its option parser and its line reader and line work.
//
// Input: the first line is the command line, its words separated by spaces; the rest is the
// companion's input. Checked:
//   - the options: no crash; an error is one line; --kind only with --to-text;
//   - the run (with the options, or, where they are wrong or ask for help, a mode picked from
//     the first byte): read through the 64 KiB reader and through one that reads a few bytes at
//     a time, the output and the reports are the same byte for byte;
//   - with --csv, the records read through the 64 KiB reader (the quick way of the usual record)
//     and through one that reads a few bytes at a time (the general way): the same output and
//     reports byte for byte;
//   - each line's outcome is that of a reference that holds the line whole, splits it, converts
//     each text whole and gives the window the whole texts (the companion streams the line and
//     gives the window short texts of the same Numbers): the same output lines, and a report
//     for exactly the lines the reference refuses.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculator_fields.h"
#include "calc/exact_return.h"
#include "calc/round_to_digits.h"
#include "cli/batch.h"
#include "cli/csv.h"
#include "cli/encoding.h"
#include "cli/lines.h"
#include "cli/options.h"
#include "form/calculator_form.h"
#include "numtext/number_to_text.h"
#include "numtext/text.h"
#include "numtext/to_number.h"
#include "ui/headless/headless.h"
#include "ui/layer.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// What the companion writes for one run over `input`.
struct Run {
  std::string out;
  std::string err;
};

// Runs `work(in, out, err)` over `input`, with the output and the reports caught in memory.
template <typename Work>
Run capture(std::string_view input, Work work) {
  Run result;
  std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
  char* out_bytes = nullptr;
  std::size_t out_size = 0;
  char* err_bytes = nullptr;
  std::size_t err_size = 0;
  std::FILE* out = open_memstream(&out_bytes, &out_size);
  std::FILE* err = open_memstream(&err_bytes, &err_size);
  check(out != nullptr && err != nullptr);
  if (in != nullptr) {  // fmemopen refuses an empty buffer on some systems: no lines then
    work(in, out, err);
    std::fclose(in);
  }
  std::fclose(out);
  std::fclose(err);
  result.out.assign(out_bytes, out_size);
  result.err.assign(err_bytes, err_size);
  std::free(out_bytes);
  std::free(err_bytes);
  return result;
}

Run run(const cli::Options& options, std::string_view input, std::size_t read_size) {
  return capture(input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
    cli::Batch batch(options, out, err);
    cli::LineReader reader(in, read_size);
    while (reader.next_line()) check(batch.handle(reader) != cli::LineResult::write_failed);
    check(batch.flush());
    check(!reader.failed());
  });
}

Run run_csv(const cli::Options& options, std::string_view input, std::size_t read_size) {
  return capture(input, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
    cli::CsvBatch csv(options, in, out, err, cli::Flush::in_blocks, read_size);
    while (csv.next_record()) check(csv.handle() != cli::CsvResult::write_failed);
    check(csv.flush());
    check(!csv.read_failed());
  });
}

// The reference: the lines whole, as the companion once held them.
std::vector<std::string> lines_of(std::string_view input) {
  std::vector<std::string> lines;
  while (!input.empty()) {
    const std::size_t lf = input.find('\n');
    std::string line(input.substr(0, lf));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (lf == std::string_view::npos) break;
    input.remove_prefix(lf + 1);
  }
  return lines;
}

std::optional<std::string> text_bytes(const cli::Options& options, std::string_view field) {
  if (field.find('\0') != std::string_view::npos) return std::nullopt;
  if (options.gbk) return std::string(field);
  std::string gbk;
  if (cli::utf8_to_gbk(field, gbk) != cli::Conversion::ok) return std::nullopt;
  return gbk;
}

std::string shown(const cli::Options& options, std::string_view text) {
  if (options.gbk) return std::string(text);
  std::string utf8;
  check(cli::gbk_to_utf8(text, utf8) == cli::Conversion::ok);
  return utf8;
}

std::string bits_text(double number) {
  const std::array<char, 16> digits = cli::format_bits(std::bit_cast<std::uint64_t>(number));
  return std::string(digits.data(), digits.size());
}

std::optional<std::string> calculate(const cli::Options& options, std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t from = 0;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) break;
    from = tab + 1;
  }
  if (fields.size() != 3) return std::nullopt;
  std::string texts[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<std::string> text = text_bytes(options, fields[static_cast<std::size_t>(i)]);
    if (!text) return std::nullopt;
    texts[i] = std::move(*text);
  }
  calc::ExactReturn exact;
  if (options.mode == cli::Mode::exact) {
    exact = calc::exact_return(texts[0], texts[1], texts[2]);
    if (exact.status != calc::ExactReturn::Status::ok) return std::nullopt;
  }
  ui::headless::set_text(calc::amount_box, texts[0].c_str());
  ui::headless::set_text(calc::days_box, texts[1].c_str());
  ui::headless::set_text(calc::rate_box, texts[2].c_str());
  ui::headless::click(form::calculate_button);
  const std::string result = ui::headless::text(calc::result_box);
  if (options.mode == cli::Mode::exact) {
    return shown(options, result) + "\t" + std::string(exact.view()) +
           (calc::same_value(result, exact) ? "\t=" : "\t!=");
  }
  return shown(options, ui::headless::text(calc::rate_fraction_box)) + "\t" +
         shown(options, result);
}

// A Text of the conversions, released.
std::string taken(char* text) {
  std::string out = text != nullptr ? text : "";
  numtext::release_text(text);
  return out;
}

std::optional<std::string> to_text(const cli::Options& options, std::string_view line) {
  std::optional<std::int64_t> value;
  switch (options.kind) {
    case cli::Kind::u8:
      if (!(value = cli::parse_integer(line, 0, UINT8_MAX))) return std::nullopt;
      return shown(options, taken(numtext::uint8_to_text(static_cast<std::uint8_t>(*value))));
    case cli::Kind::i16:
      if (!(value = cli::parse_integer(line, INT16_MIN, INT16_MAX))) return std::nullopt;
      return shown(options, taken(numtext::int16_to_text(static_cast<std::int16_t>(*value))));
    case cli::Kind::i32:
      if (!(value = cli::parse_integer(line, INT32_MIN, INT32_MAX))) return std::nullopt;
      return shown(options, taken(numtext::int32_to_text(static_cast<std::int32_t>(*value))));
    case cli::Kind::i64:
      if (!(value = cli::parse_integer(line, INT64_MIN, INT64_MAX))) return std::nullopt;
      return shown(options, taken(numtext::int64_to_text(*value)));
    case cli::Kind::f32: {
      const std::optional<std::uint32_t> bits = cli::parse_bits32(line);
      if (!bits) return std::nullopt;
      return shown(options, taken(numtext::float_to_text(std::bit_cast<float>(*bits))));
    }
    case cli::Kind::f64: {
      const std::optional<std::uint64_t> bits = cli::parse_bits(line);
      if (!bits) return std::nullopt;
      return shown(options, taken(numtext::number_to_text(std::bit_cast<double>(*bits))));
    }
  }
  return std::nullopt;
}

std::optional<std::string> reference(const cli::Options& options, std::string_view line) {
  switch (options.mode) {
    case cli::Mode::calculate:
    case cli::Mode::exact: return calculate(options, line);
    case cli::Mode::to_number: {
      const std::optional<std::string> text = text_bytes(options, line);
      if (!text) return std::nullopt;
      return bits_text(numtext::to_number(text->c_str()));
    }
    case cli::Mode::to_text: return to_text(options, line);
    case cli::Mode::round: {
      const std::optional<std::uint64_t> bits = cli::parse_bits(line);
      if (!bits) return std::nullopt;
      return bits_text(calc::round_to_digits(std::bit_cast<double>(*bits), options.digits));
    }
  }
  return std::nullopt;
}

// The options from the first line, checked.
cli::Options options_from(std::string_view command_line, std::uint8_t pick) {
  std::vector<std::string> words;
  for (std::size_t from = 0; words.size() < 8;) {
    const std::size_t space = command_line.find(' ', from);
    words.emplace_back(
        command_line.substr(from, space == std::string_view::npos ? space : space - from));
    if (space == std::string_view::npos) break;
    from = space + 1;
  }
  if (command_line.empty()) words.clear();
  std::vector<const char*> args;
  for (const std::string& word : words) args.push_back(word.c_str());
  const cli::ParsedOptions parsed = cli::parse_options(args);
  if (!parsed.error.empty()) {
    check(parsed.error.find('\n') == std::string::npos);
  } else if (!parsed.options.help && !parsed.options.version) {
    check(parsed.options.mode == cli::Mode::to_text || parsed.options.kind == cli::Kind::f64);
    return parsed.options;
  }
  cli::Options options;
  options.mode = static_cast<cli::Mode>(pick % 5);
  options.gbk = (pick & 8) != 0;
  options.kind = static_cast<cli::Kind>((pick >> 4) % 6);
  options.digits = (pick >> 4) - 8;
  options.csv = (pick & 0x80) != 0 &&
                (options.mode == cli::Mode::calculate || options.mode == cli::Mode::exact);
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ui::init_ui_layer();
    ui::load_window(form::calculator_form());
    return true;
  }();
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t lf = bytes.find('\n');
  const std::string_view command_line = bytes.substr(0, lf);
  const std::string_view input =
      lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
  const cli::Options options = options_from(command_line, size != 0 ? data[0] : 0);

  if (options.csv) {
    const Run whole = run_csv(options, input, 64 * 1024);
    const Run pieces = run_csv(options, input, 1 + (size % 7));
    check(whole.out == pieces.out);
    check(whole.err == pieces.err);
    return 0;
  }

  const Run whole = run(options, input, cli::LineReader::buffer_size);
  const Run pieces = run(options, input, 1 + (size % 7));
  check(whole.out == pieces.out);
  check(whole.err == pieces.err);

  std::string expected_out;
  std::string refused;  // the numbers of the refused lines, each followed by ':'
  std::uint64_t number = 0;
  for (const std::string& line : lines_of(input)) {
    ++number;
    if (const std::optional<std::string> out = reference(options, line)) {
      expected_out += *out;
      expected_out += '\n';
    } else {
      refused += std::to_string(number) + ":";
    }
  }
  check(whole.out == expected_out);
  std::string reported;
  for (std::size_t at = whole.err.find("quenvar-calc: line "); at != std::string::npos;
       at = whole.err.find("quenvar-calc: line ", at + 1)) {
    const std::size_t from = at + 19;
    reported += whole.err.substr(from, whole.err.find(':', from) - from) + ":";
  }
  check(reported == refused);
  return 0;
}
