#include "cli/lines.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

std::size_t read_available(std::FILE* in, char* buffer, std::size_t size, int& error) noexcept {
  error = 0;
#ifdef _WIN32
  const int fd = _fileno(in);
#else
  const int fd = fileno(in);
#endif
  if (fd < 0) {  // a stream in memory
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, in);
    if (got == 0 && std::ferror(in) != 0) error = errno != 0 ? errno : EIO;
    return got;
  }
  for (;;) {
#ifdef _WIN32
    const int got = _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
#else
    const ssize_t got = read(fd, buffer, size);
#endif
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      error = errno != 0 ? errno : EIO;
      return 0;
    }
  }
}

bool LineReader::fill() noexcept {
  if (at_end_) return false;
  begin_ = 0;
  end_ = read_available(in_, buffer_.data(), read_size_, error_number_);
  if (end_ == 0) {
    at_end_ = true;
    failed_ = error_number_ != 0;
    return false;
  }
  return true;
}

bool LineReader::next_line() {
  while (in_line_) (void)piece();
  if (begin_ == end_ && !fill()) return false;  // a line needs a byte (an LF at least)
  in_line_ = true;
  ++line_number_;
  return true;
}

std::string_view LineReader::piece() {
  static constexpr char cr[] = "\r";
  while (in_line_) {
    if (begin_ == end_ && !fill()) {
      in_line_ = false;  // the input ends the line; a CR held back goes with it
      held_cr_ = false;
      break;
    }
    const char* const start = buffer_.data() + begin_;
    if (held_cr_) {
      held_cr_ = false;
      if (*start != '\n') return {cr, 1};  // it stays in the line
      ++begin_;                            // CR LF: the line end
      in_line_ = false;
      break;
    }
    std::size_t available = end_ - begin_;
    if (const void* lf = std::memchr(start, '\n', available)) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
      begin_ += length + 1;
      in_line_ = false;
      if (length != 0 && start[length - 1] == '\r') --length;
      if (length == 0) break;
      return {start, length};
    }
    begin_ = end_;
    if (start[available - 1] == '\r') {  // a line end may follow in the next fill
      held_cr_ = true;
      --available;
    }
    if (available != 0) return {start, available};
  }
  return {};
}

bool LineReader::next(std::string& line) {
  line.clear();
  if (!next_line()) return false;
  for (std::string_view p = piece(); !p.empty(); p = piece()) line.append(p);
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
