// Long texts: the C-text form measures the text as it reads it, a block at a time, and digits
// past the 25th are only counted. Both must give what the string_view form gives, wherever a
// run of spaces, zeros or digits crosses a block or the text ends.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "bits.h"
#include "numtext/to_number.h"

namespace {

using test_support::bits;

std::uint64_t c_text_bits(const std::string& text) {
  return bits(numtext::to_number(text.c_str()));
}
std::uint64_t view_bits(const std::string& text) {
  return bits(numtext::to_number(std::string_view(text)));
}

// Lengths around the multiples of the C-text form's measuring block, and some far from them.
constexpr std::size_t kLengths[] = {1,     7,     8,     9,     15,    16,    17,
                                    4095,  4096,  16375, 16383, 16384, 16385, 16391,
                                    16392, 32767, 32768, 32769, 49152, 65537, 100000};

TEST(ToNumberLong, LongRunsBeforeTheNumber) {
  for (const std::size_t length : kLengths) {
    const std::string spaces = std::string(length, ' ') + "12.5";
    const std::string zeros = std::string(length, '0') + "12.5";
    EXPECT_EQ(c_text_bits(spaces), 0x4029000000000000u) << length;
    EXPECT_EQ(c_text_bits(zeros), 0x4029000000000000u) << length;
    EXPECT_EQ(view_bits(spaces), 0x4029000000000000u) << length;
    // 0.00...0125 × 10^(length + 2), while the exponent is below the point where it is held.
    if (length + 2 <= 5200) {
      std::string point_zeros = ".";
      point_zeros.append(length, '0').append("125e").append(std::to_string(length + 2));
      EXPECT_EQ(c_text_bits(point_zeros), 0x4029000000000000u) << length;
      EXPECT_EQ(view_bits(point_zeros), 0x4029000000000000u) << length;
    }
  }
}

// d1..d25 followed by k more digits is d1..d25 × 10^k: the 25th rounds the 24th either way.
TEST(ToNumberLong, DigitsPastTheTwentyFifthOnlyMoveTheExponent) {
  const char* const heads[] = {"1234567890123456789012345", "9999999999999999999999995",
                               "1000000000000000000000004", "2718281828459045235360287"};
  for (const char* head : heads) {
    for (const std::size_t length : {std::size_t{1}, std::size_t{7}, std::size_t{200},
                                     std::size_t{250}, std::size_t{16384}, std::size_t{20000}}) {
      std::string digits(head);
      for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + (i * 7 + 3) % 10);
      const std::string scaled = std::string(head) + "e" + std::to_string(length);
      EXPECT_EQ(c_text_bits(digits), view_bits(scaled)) << head << " " << length;
      EXPECT_EQ(view_bits(digits), view_bits(scaled)) << head << " " << length;
      // The same digits after the point: 0.d1d2... × 10^(25 + length).
      if (25 + length <= 5200) {
        const std::string fraction = "0." + digits + "e" + std::to_string(25 + length);
        EXPECT_EQ(c_text_bits(fraction), view_bits(scaled)) << head << " " << length;
      }
    }
  }
}

// Full-width digits among the skipped ones count once each, however many bytes they take.
TEST(ToNumberLong, FullWidthDigitsPastTheTwentyFifthCountOnce) {
  std::string text = "1234567890123456789012345";
  const std::string head = text;
  for (int i = 0; i < 40; ++i) text += i % 3 == 0 ? "７" : "12345678";
  const int count = 14 + 26 * 8;  // 14 full-width digits, 26 runs of eight
  EXPECT_EQ(c_text_bits(text), view_bits(head + "e" + std::to_string(count)));
  EXPECT_EQ(view_bits(text), view_bits(head + "e" + std::to_string(count)));
  EXPECT_EQ(c_text_bits(text + ".5e-3"), view_bits(head + "e" + std::to_string(count - 3)));
}

// Texts that end, or meet a zero byte, at every offset near a block's end.
TEST(ToNumberLong, TextsEndingNearABlocksEnd) {
  for (std::size_t length = 16360; length <= 16400; ++length) {
    std::string digits;
    for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + (i * 3 + 1) % 10);
    digits[length / 2] = '.';
    const std::string scaled = digits.substr(0, 25) + "e" + std::to_string(length / 2 - 25);
    EXPECT_EQ(c_text_bits(digits), view_bits(scaled)) << length;
    std::string exponent(length + 1, '0');  // ".5000…0e-1"
    exponent[0] = '.';
    exponent[1] = '5';
    exponent += "e-1";
    EXPECT_EQ(c_text_bits(exponent), view_bits("0.05")) << length;
    std::string stopped = digits + '\0' + "99999";
    EXPECT_EQ(bits(numtext::to_number(std::string_view(stopped))), view_bits(scaled)) << length;
  }
}

}  // namespace
