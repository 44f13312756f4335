#include "app/cli_options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace cli {
namespace {

// A whole decimal integer in the range of std::int32_t, with an optional sign.
std::optional<std::int32_t> parse_digits(std::string_view text) noexcept {
  // from_chars takes a "-" but no "+"; after a "+" only digits may follow.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  std::int32_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

ParsedOptions parse_options(std::span<const char* const> args) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  bool mode_given = false;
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
      if (arg == "--round") {
        if (i + 1 == args.size()) {
          parsed.error = "option '--round' needs an integer";
          return parsed;
        }
        value = args[++i] != nullptr ? args[i] : "";
      } else {
        value = arg.substr(8);
      }
      const std::optional<std::int32_t> digits = parse_digits(value);
      if (!digits) {
        parsed.error = "option '--round' needs an integer from -2147483648 to 2147483647, not '" +
                       std::string(value) + "'";
        return parsed;
      }
      options.digits = *digits;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      parsed.error = "unknown option '" + std::string(arg) + "'";
      return parsed;
    } else {
      parsed.error = "unexpected argument '" + std::string(arg) + "': input comes from stdin";
      return parsed;
    }
  }
  return parsed;
}

}  // namespace cli
