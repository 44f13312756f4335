#pragma once
// The scans of to_number and of scan_exact_decimal fed piece by piece, for texts too long to be
// held at once (the command-line companion reads its lines as they stream by).
//
// A Number depends only on the sign, the first 25 significant digits, how many significant
// digits stand before the point, how many zeros after the point come before the first
// significant digit, and the exponent (held at 5201). ScanStream keeps exactly that and nothing
// else, whatever the text's length; the pieces may be cut anywhere, inside a two-byte character
// too. Its result is what scan_number gives for all the bytes fed as one text, field for field,
// and short_text() is a text of at most 32 ASCII bytes with the same Number bit for bit:
//
//   numtext::ScanStream s;
//   s.feed("  -0.000");  s.feed("125\xA3");  s.feed("\xB0" "e1");   // "\xA3\xB0" is a full-width 0
//   s.result()       == numtext::scan_number("  -0.000125\xA3\xB0" "e1")   // {true, true, 0, 125,
//   -5} s.short_text()   "-125e-5" numtext::to_number(s.short_text().view()) ==
//   numtext::to_number("  -0.000125\xA3\xB0" "e1")
//
// As with the whole text, a zero byte ends the text (nothing after it is read) and a lead byte
// left alone at the end is dropped. result() and short_text() may be asked at any time; they
// describe the bytes fed so far as if the text ended there.
//
// ExactScanStream does the same for scan_exact_decimal (numtext/exact_decimal.h): it keeps the
// up to 100 significant digits that that scan keeps, the counts that place the point and the
// exponent, and its result equals scan_exact_decimal of the whole text, statuses included:
//
//   numtext::ExactScanStream e;
//   e.feed("12.5");  e.feed("0e1");
//   e.result()       // digits "125", exponent 0, end 7: scan_exact_decimal("12.50e1")
//
// Cost: constant memory (under 100 bytes, under 200 for the exact form); each byte is read
// once, runs of single-byte digits in a tight loop, and the bytes after the number are not read
// at all. No allocation, noexcept.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/exact_decimal.h"
#include "numtext/scan.h"

namespace numtext {

namespace scan_stream_detail {

// Where the reader stands in the number's grammar.
enum class Place : std::uint8_t {
  start,            // leading white space
  integer,          // after the sign, in the digits before the point
  fraction,         // after the point
  exponent_letter,  // after E, e, D or d: the exponent, if a digit follows
  exponent_sign,    // after the exponent's sign
  exponent_digits,
  done,  // the number has ended (or the text has)
};

// The grammar's state, shared by both scans.
struct Reader {
  Place place = Place::start;
  unsigned char lead = 0;  // a lead byte waiting for the byte after it
  bool any_digit = false;  // a mantissa digit was read
  bool negative = false;
  bool exponent_negative = false;
  bool exponent_digit = false;   // an exponent digit was read: the exponent is part of the number
  std::uint64_t position = 0;    // bytes read, whole characters only
  std::uint64_t number_end = 0;  // bytes up to the end of the number
};

}  // namespace scan_stream_detail

// A short text of a Number, zero-terminated.
struct ShortNumberText {
  static constexpr std::size_t capacity = 32;
  char text[capacity + 1] = {};
  std::size_t length = 0;

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, length}; }
  [[nodiscard]] constexpr const char* c_str() const noexcept { return text; }
};

class ScanStream {
 public:
  // The next bytes of the text.
  void feed(std::string_view bytes) noexcept;

  // scan_number of the bytes fed so far.
  [[nodiscard]] ScanResult result() const noexcept;

  // An ASCII text for which to_number gives the Number of the bytes fed so far: "" without a
  // number, "0" or "-0" for zeros, else an optional "-", at most 25 digits and an exponent of
  // at most 5201 in magnitude. Its scan_number equals result() wherever |X| <= 5200; beyond,
  // it is "1e5201" or "1e-5201" with the sign, which are ±inf and ±0 as the text is.
  [[nodiscard]] ShortNumberText short_text() const noexcept;

  struct Digits {
    char collected[25] = {};          // the first 25 significant digits, ASCII
    std::uint32_t count = 0;          // how many of them there are
    std::uint64_t before_point = 0;   // significant digits before the point, collected or not
    std::uint64_t leading_zeros = 0;  // zeros after the point before the first significant one
    std::int32_t exponent = 0;        // the written exponent's magnitude, held at 5201
  };

 private:
  scan_stream_detail::Reader reader_;
  Digits digits_;
};

class ExactScanStream {
 public:
  void feed(std::string_view bytes) noexcept;

  // scan_exact_decimal of the bytes fed so far.
  [[nodiscard]] ExactDecimal result() const noexcept;

  struct Digits {
    ExactDecimal kept;                // the digits stored so far; status too_many_digits once a
                                      // 101st significant digit has come
    std::uint64_t after_point = 0;    // mantissa digits after the point
    std::uint64_t pending_zeros = 0;  // zeros after the last non-zero digit
    std::int64_t exponent = 0;        // the written exponent's magnitude while in range
    bool out_of_range = false;        // it has gone beyond exact_exponent_max
  };

 private:
  scan_stream_detail::Reader reader_;
  Digits digits_;
};

}  // namespace numtext
