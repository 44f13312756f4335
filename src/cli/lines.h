#pragma once
// Line input and the notations of numbers in the command-line companion: bit patterns and
// decimal integers.
//
// LineReader splits a byte stream into lines of any length. A line ends at LF; a CR just before
// the LF is dropped, so CRLF files read like LF files. A last line without LF still counts, and a
// CR just before the end of the input is dropped like one before an LF. Every other byte, NUL
// included, is kept as it stands.
//
//   "a\tb\r\nc"  gives "a\tb", "c"
//   "x\n\n"      gives "x", ""
//   ""           gives no line at all
//
// A line is read piece by piece as it streams through the reader's buffer, so that no line is
// ever held whole (next_line(), then piece() until it gives an empty view), or whole with next().
//
//   while (reader.next_line())
//     for (std::string_view p = reader.piece(); !p.empty(); p = reader.piece()) use(p);
//
// Bits: a Number is written as the 16 hexadecimal digits of its IEEE 754 pattern.
//
//   cli::format_bits(0x3FB999999999999Au)   // "3FB999999999999A" (upper case, always 16 digits)
//   cli::parse_bits("3fb47ae147ae147b")     // 0x3FB47AE147AE147B (either case)
//   cli::parse_bits("3FB47AE147AE147")      // std::nullopt: exactly 16 digits, no prefix, no
//   spaces cli::parse_bits32("3dcccccd")           // 0x3DCCCCCD, the bits of a float: exactly 8
//   digits
//
// Integers: a whole decimal number with an optional "+" or "-", nothing before or after it, in
// the range [min, max].
//
//   cli::parse_integer("-32768", -32768, 32767)   // -32768
//   cli::parse_integer("+7", 0, 255)              // 7
//   cli::parse_integer("256", 0, 255)             // std::nullopt: out of range
//   cli::parse_integer(" 7", 0, 255)              // std::nullopt, as are "", "7 ", "1e3", "0x7"
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// Reads what `in` has to give now, up to `size` bytes, into `buffer`: at least one byte, fewer
// than asked when no more has come yet (a pipe, a terminal), so that the lines that have come
// are handled while the input waits. Through the stream's file descriptor where it has one,
// else through fread. 0 at the end of the input or on a read error, whose errno goes to
// `error` (0 at the end). Reads interrupted by a signal are taken up again.
[[nodiscard]] std::size_t read_available(std::FILE* in, char* buffer, std::size_t size,
                                         int& error) noexcept;

class LineReader {
 public:
  static constexpr std::size_t buffer_size = 64 * 1024;

  // Reads from `in`, which stays the caller's (borrowed, not closed), at most `read_size` bytes
  // (1 to buffer_size) at a time: tests take small sizes to cut lines anywhere. The first line
  // is number `first_number` (a part of a larger input numbers its lines as the whole does).
  explicit LineReader(std::FILE* in, std::size_t read_size = buffer_size,
                      std::uint64_t first_number = 1) noexcept
      : in_(in),
        read_size_(read_size == 0 || read_size > buffer_size ? buffer_size : read_size),
        line_number_(first_number - 1) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Starts the next line, skipping what is left of the one before. False at the end of the
  // input or on a read error (see failed()).
  bool next_line();

  // The next bytes of the line that next_line() started, in order, without its line end; an
  // empty view once the line is over. The view stays valid until the next call. A CR at the end
  // of a piece is held back until the reader knows whether the line ends after it.
  std::string_view piece();

  // True once the line that next_line() started has been given out to its end: after a first
  // piece(), the piece was the whole line (its line end lay in the buffer with it).
  [[nodiscard]] bool line_ended() const noexcept { return !in_line_; }

  // Replaces `line` with the whole next line, without its line end. False at the end of the
  // input or on a read error (see failed()); `line` is then empty.
  bool next(std::string& line);

  // The number of the line last started, counting from the first number (1 unless given).
  [[nodiscard]] std::uint64_t line_number() const noexcept { return line_number_; }

  // True when the input stopped because of a read error rather than its end.
  [[nodiscard]] bool failed() const noexcept { return failed_; }

  // The system's error number of that read error (errno), 0 when it gave none.
  [[nodiscard]] int error_number() const noexcept { return error_number_; }

  // The bytes read and not yet given out, the rest of the line that next_line() started first:
  // a look at a line before it is read (the first line, which may be a header), without taking
  // it. Valid until the next call.
  [[nodiscard]] std::string_view buffered() const noexcept {
    return {buffer_.data() + begin_, end_ - begin_};
  }

 private:
  bool fill() noexcept;  // false when no more bytes come

  std::FILE* in_;
  std::size_t read_size_;
  std::array<char, buffer_size> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t line_number_ = 0;
  bool in_line_ = false;  // a line is started and its end not yet reached
  bool held_cr_ = false;  // a CR from the end of the last fill, not yet given out
  bool at_end_ = false;
  bool failed_ = false;
  int error_number_ = 0;
};

[[nodiscard]] std::array<char, 16> format_bits(std::uint64_t bits) noexcept;
[[nodiscard]] std::optional<std::uint64_t> parse_bits(std::string_view digits) noexcept;
[[nodiscard]] std::optional<std::uint32_t> parse_bits32(std::string_view digits) noexcept;

[[nodiscard]] std::optional<std::int64_t> parse_integer(std::string_view text, std::int64_t min,
                                                        std::int64_t max) noexcept;

}  // namespace cli
