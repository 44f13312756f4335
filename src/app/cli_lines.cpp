#include "app/cli_lines.h"

#include <charconv>
#include <cstring>

namespace cli {

bool LineReader::fill() noexcept {
  if (at_end_) return false;
  begin_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
  if (end_ == 0) {
    at_end_ = true;
    failed_ = std::ferror(in_) != 0;
    return false;
  }
  return true;
}

bool LineReader::next(std::string& line) {
  line.clear();
  bool any = false;  // a byte or an LF was seen: the line exists even when it is empty
  for (;;) {
    if (begin_ == end_ && !fill()) break;
    any = true;
    const char* const start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* lf = std::memchr(start, '\n', available);
    if (lf == nullptr) {
      line.append(start, available);
      begin_ = end_;
      continue;
    }
    const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    line.append(start, length);
    begin_ += length + 1;
    break;
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++line_number_;
  return true;
}

std::array<char, 16> format_bits(std::uint64_t bits) noexcept {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::array<char, 16> out{};
  for (std::size_t i = 16; i-- > 0;) {
    out[i] = digits[bits & 0xFu];
    bits >>= 4;
  }
  return out;
}

namespace {

// Exactly `count` hexadecimal digits of either case, nothing else.
std::optional<std::uint64_t> parse_hex(std::string_view digits, std::size_t count) noexcept {
  if (digits.size() != count) return std::nullopt;
  std::uint64_t bits = 0;
  for (const char c : digits) {
    unsigned value;
    if (c >= '0' && c <= '9') {
      value = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      value = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      value = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    bits = (bits << 4) | value;
  }
  return bits;
}

}  // namespace

std::optional<std::uint64_t> parse_bits(std::string_view digits) noexcept {
  return parse_hex(digits, 16);
}

std::optional<std::uint32_t> parse_bits32(std::string_view digits) noexcept {
  const std::optional<std::uint64_t> bits = parse_hex(digits, 8);
  if (!bits) return std::nullopt;
  return static_cast<std::uint32_t>(*bits);
}

std::optional<std::int64_t> parse_integer(std::string_view text, std::int64_t min,
                                          std::int64_t max) noexcept {
  // from_chars takes a "-" but no "+"; after a "+" only digits may follow.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

}  // namespace cli
