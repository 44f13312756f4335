#include "app/cli_options.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/cli_lines.h"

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

}  // namespace

ParsedOptions parse_options(std::span<const char* const> args) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool mode_given = false;
  bool kind_given = false;
  constexpr std::string_view kind_needed =
      "option '--kind' needs one of u8, i16, i32, i64, f32, f64";
  auto set_mode = [&](Mode mode, std::string_view name) {
    if (mode_given) {
      parsed.error = "option '" + std::string(name) + "': only one of --to-number, --to-text, "
                     "--round and --exact may be given";
      return false;
    }
    mode_given = true;
    options.mode = mode;
    return true;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i] != nullptr ? args[i] : "";
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return parsed;
    }
    if (arg == "--version") {
      options.version = true;
      return parsed;
    }
    if (arg == "--gbk") {
      options.gbk = true;
    } else if (arg == "--to-number") {
      if (!set_mode(Mode::to_number, arg)) return parsed;
    } else if (arg == "--to-text") {
      if (!set_mode(Mode::to_text, arg)) return parsed;
    } else if (arg == "--exact") {
      if (!set_mode(Mode::exact, arg)) return parsed;
    } else if (arg == "--round" || arg.starts_with("--round=")) {
      if (!set_mode(Mode::round, "--round")) return parsed;
      std::string_view value;
      if (!option_value(args, i, "--round", value)) {
        parsed.error = "option '--round' needs an integer";
        return parsed;
      }
      const std::optional<std::int64_t> digits = parse_integer(value, INT32_MIN, INT32_MAX);
      if (!digits) {
        parsed.error = "option '--round' needs an integer from -2147483648 to 2147483647, not '" +
                       std::string(value) + "'";
        return parsed;
      }
      options.digits = static_cast<std::int32_t>(*digits);
    } else if (arg == "--kind" || arg.starts_with("--kind=")) {
      if (kind_given) {
        parsed.error = "option '--kind' may be given only once";
        return parsed;
      }
      kind_given = true;
      std::string_view value;
      if (!option_value(args, i, "--kind", value)) {
        parsed.error = std::string(kind_needed);
        return parsed;
      }
      const std::optional<Kind> kind = parse_kind(value);
      if (!kind) {
        parsed.error = std::string(kind_needed) + ", not '" + std::string(value) + "'";
        return parsed;
      }
      options.kind = *kind;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      parsed.error = "unknown option '" + std::string(arg) + "'";
      return parsed;
    } else {
      parsed.error = "unexpected argument '" + std::string(arg) + "': input comes from stdin";
      return parsed;
    }
  }
  if (kind_given && options.mode != Mode::to_text) {
    parsed.error = "option '--kind' needs --to-text: only --to-text reads other kinds of value";
  }
  return parsed;
}

}  // namespace cli
