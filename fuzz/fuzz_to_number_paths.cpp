// The wide-product shortcut of to_number against the chain of Significand80 products it stands in
// for, on arbitrary bytes read two ways:
//   - as a text: scan_to_number and scan_to_number_chain give the same bits for its scan;
//   - as a raw (N, X) pair: the first eight bytes are N (below 2^64), the next two an offset
//     that puts X across the shortcut's range and a little beyond it, the next one the sign;
//     fast_scale_to_double, where it decides, and scan_to_number give the bits of the chain of
//     the scan's pair for that value (N's trailing zeros moved into X).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "bits.h"
#include "numtext/detail/conversion.h"
#include "numtext/detail/fast_scale.h"
#include "numtext/detail/scanner.h"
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
  const numtext::ScanResult scan = numtext::scan_number(text);
  check(bits(numtext::scan_to_number(scan)) == bits(numtext::scan_to_number_chain(scan)));

  if (size >= 11) {
    std::uint64_t n;
    std::memcpy(&n, data, 8);
    const auto offset = static_cast<std::int32_t>(data[8] | data[9] << 8);
    const std::int32_t span = numtext::fast_scale_max - numtext::fast_scale_min + 21;
    const std::int32_t x = numtext::fast_scale_min - 10 + offset % span;
    const bool negative = (data[10] & 1) != 0;
    if (n != 0) {
      numtext::ScanResult pair;
      pair.has_digits = true;
      pair.negative = negative;
      pair.n_low = n;
      pair.x = x;
      // The reference is the chain of the pair a scan gives for the same value: N without its
      // trailing zeros, which go into X. The chain of N with them may round differently (it
      // scales by another power of ten), and the conversion, like the shortcut, takes N with or
      // without them to the scan's pair.
      numtext::ScanResult scanned = pair;
      numtext::detail::strip_trailing_zeros(scanned.n_low, scanned.x);
      const double chain = numtext::scan_to_number_chain(scanned);
      double fast = 0.0;
      if (numtext::fast_scale_to_double(n, x, negative, fast)) check(bits(fast) == bits(chain));
      check(bits(numtext::scan_to_number(pair)) == bits(chain));
    }
  }
  return 0;
}
