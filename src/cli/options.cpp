#include "cli/options.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/lines.h"

namespace cli {
namespace {

struct KindName {
  std::string_view name;
  Kind kind;
};
constexpr KindName kind_names[] = {{"u8", Kind::u8},   {"i16", Kind::i16}, {"i32", Kind::i32},
                                   {"i64", Kind::i64}, {"f32", Kind::f32}, {"f64", Kind::f64}};

std::optional<Kind> parse_kind(std::string_view text) noexcept {
  for (const KindName& k : kind_names)
    if (k.name == text) return k.kind;
  return std::nullopt;
}

// An option's value: the rest of "--name=value", or the next argument for "--name" (false when
// there is none). `i` moves past a value taken from the next argument.
bool option_value(std::span<const char* const> args, std::size_t& i, std::string_view name,
                  std::string_view& value) noexcept {
  const std::string_view arg = args[i] != nullptr ? args[i] : "";
  if (arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (i + 1 == args.size()) return false;
  ++i;
  value = args[i] != nullptr ? args[i] : "";
  return true;
}

// The reading of one command line: each option in turn, until the first error.
class Reader {
 public:
  explicit Reader(std::span<const char* const> args) noexcept : args_(args) {}

  ParsedOptions read() {
    for (i_ = 0; i_ < args_.size(); ++i_) {
      const std::string_view arg = args_[i_] != nullptr ? args_[i_] : "";
      if (arg == "--help" || arg == "-h") {
        parsed_.options.help = true;
        return parsed_;
      }
      if (arg == "--version") {
        parsed_.options.version = true;
        return parsed_;
      }
      if (!option(arg)) return parsed_;
    }
    if (kind_given_ && parsed_.options.mode != Mode::to_text) {
      parsed_.error = "option '--kind' needs --to-text: only --to-text reads other kinds of value";
    } else if (parsed_.options.csv && parsed_.options.mode != Mode::calculate &&
               parsed_.options.mode != Mode::exact) {
      parsed_.error =
          "option '--csv' goes with the calculation only: without a mode or with --exact";
    } else if (part_given_ && !parsed_.options.csv) {
      parsed_.error = "option '--part' needs --csv: only a CSV part has a header to leave out";
    }
    return parsed_;
  }

 private:
  static constexpr std::string_view kind_needed =
      "option '--kind' needs one of u8, i16, i32, i64, f32, f64";

  // One option; false (with the error set) when the command line is wrong.
  bool option(std::string_view arg) {
    if (arg == "--gbk") {
      parsed_.options.gbk = true;
      return true;
    }
    if (arg == "--to-number") return set_mode(Mode::to_number, arg);
    if (arg == "--to-text") return set_mode(Mode::to_text, arg);
    if (arg == "--exact") return set_mode(Mode::exact, arg);
    if (arg == "--round" || arg.starts_with("--round=")) return round();
    if (arg == "--kind" || arg.starts_with("--kind=")) return kind();
    if (arg == "--first-line" || arg.starts_with("--first-line=")) return first_line();
    if (arg == "--csv") {
      if (parsed_.options.csv) return fail("option '--csv' may be given only once");
      parsed_.options.csv = true;
      return true;
    }
    if (arg == "--part" || arg.starts_with("--part=")) return part();
    if (arg.starts_with("-") && arg.size() > 1)
      return fail("unknown option '" + std::string(arg) + "'");
    return fail("unexpected argument '" + std::string(arg) + "': input comes from stdin");
  }

  bool set_mode(Mode mode, std::string_view name) {
    if (mode_given_) {
      return fail("option '" + std::string(name) +
                  "': only one of --to-number, --to-text, "
                  "--round and --exact may be given");
    }
    mode_given_ = true;
    parsed_.options.mode = mode;
    return true;
  }

  bool round() {
    if (!set_mode(Mode::round, "--round")) return false;
    std::string_view value;
    if (!option_value(args_, i_, "--round", value))
      return fail("option '--round' needs an integer");
    const std::optional<std::int64_t> digits = parse_integer(value, INT32_MIN, INT32_MAX);
    if (!digits) {
      return fail("option '--round' needs an integer from -2147483648 to 2147483647, not '" +
                  std::string(value) + "'");
    }
    parsed_.options.digits = static_cast<std::int32_t>(*digits);
    return true;
  }

  bool kind() {
    if (kind_given_) return fail("option '--kind' may be given only once");
    kind_given_ = true;
    std::string_view value;
    if (!option_value(args_, i_, "--kind", value)) return fail(std::string(kind_needed));
    const std::optional<Kind> kind = parse_kind(value);
    if (!kind) return fail(std::string(kind_needed) + ", not '" + std::string(value) + "'");
    parsed_.options.kind = *kind;
    return true;
  }

  bool first_line() {
    static constexpr std::string_view needed =
        "option '--first-line' needs a line number from 1 to 9223372036854775807";
    if (first_line_given_) return fail("option '--first-line' may be given only once");
    first_line_given_ = true;
    std::string_view value;
    if (!option_value(args_, i_, "--first-line", value)) return fail(std::string(needed));
    const std::optional<std::int64_t> number = parse_integer(value, 1, INT64_MAX);
    if (!number) return fail(std::string(needed) + ", not '" + std::string(value) + "'");
    parsed_.options.first_line = static_cast<std::uint64_t>(*number);
    return true;
  }

  bool part() {
    static constexpr std::string_view needed =
        "option '--part' needs a part number from 1 to 9223372036854775807";
    if (part_given_) return fail("option '--part' may be given only once");
    part_given_ = true;
    std::string_view value;
    if (!option_value(args_, i_, "--part", value)) return fail(std::string(needed));
    const std::optional<std::int64_t> number = parse_integer(value, 1, INT64_MAX);
    if (!number) return fail(std::string(needed) + ", not '" + std::string(value) + "'");
    parsed_.options.part = static_cast<std::uint64_t>(*number);
    return true;
  }

  bool fail(std::string message) {
    parsed_.error = std::move(message);
    return false;
  }

  std::span<const char* const> args_;
  std::size_t i_ = 0;  // the argument being read
  ParsedOptions parsed_;
  bool mode_given_ = false;
  bool kind_given_ = false;
  bool first_line_given_ = false;
  bool part_given_ = false;
};

}  // namespace

ParsedOptions parse_options(std::span<const char* const> args) { return Reader(args).read(); }

}  // namespace cli
