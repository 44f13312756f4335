// to_number on arbitrary bytes: no crash, no undefined behaviour, and these properties:
//   - the result is never a NaN;
//   - the C-text and the bounded forms agree;
//   - bytes appended after an "x" change nothing ("x" ends any number and pairs with no lead
//     byte into a folded character);
//   - the folded copy converts like the text itself;
//   - a text that begins with a digit, preceded by "-", gives the same Number with the sign bit
//     flipped;
//   - a text of single bytes written in full-width forms gives the same Number.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bits.h"
#include "full_width.h"
#include "numtext/detail/digits.h"
#include "numtext/scan.h"
#include "numtext/to_number.h"

namespace {

using test_support::bits;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = numtext::to_number(text);
  const std::uint64_t b = bits(value);
  check(value == value);

  const std::string owned(text);  // a zero byte inside ends the C text too
  check(bits(numtext::to_number(owned.c_str())) == b);

  std::string extended = owned + "x";
  extended.append(owned);
  check(bits(numtext::to_number(std::string_view(extended))) == b);

  std::string folded(size + 1, '\0');
  const std::size_t folded_length = numtext::fold_fullwidth(text, folded.data());
  check(folded_length <= size);
  check(bits(numtext::to_number(std::string_view(folded.data(), folded_length))) == b);

  if (size > 0 && numtext::detail::is_digit(data[0])) {
    const std::string negated = "-" + owned;
    check(bits(numtext::to_number(std::string_view(negated))) == (b ^ 0x8000000000000000u));
  }

  bool single_bytes = true;
  for (std::size_t i = 0; i < size && data[i] != 0; ++i)
    single_bytes = single_bytes && data[i] < 0x80;
  if (single_bytes) {
    const std::string wide = test_support::full_width(owned.c_str());  // up to a zero byte
    check(bits(numtext::to_number(std::string_view(wide))) == b);
  }
  return 0;
}
