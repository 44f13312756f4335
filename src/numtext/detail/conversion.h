#pragma once
// The steps of to_number after the scan (numtext/to_number.h), on the scanner's (N, X).
//
//   scan_to_number({true, false, 0, 125, -1}) == 12.5
//   scan_to_number_chain({true, false, 0, 125, -1}) == 12.5
#include "numtext/scan.h"

namespace numtext {

// Steps 4 to 7 on a scan result. Where the host has 128-bit integers, N below 2^64 with a
// moderate X is usually decided by fast_scale_to_double (numtext/detail/fast_scale.h), which
// gives the same Number as the chain of products bit for bit; everything else takes the chain.
[[nodiscard]] double scan_to_number(const ScanResult& scan) noexcept;

// The same by the chain of Significand80 products alone, whatever the host: the reference that the
// shortcut is checked against.
[[nodiscard]] double scan_to_number_chain(const ScanResult& scan) noexcept;

}  // namespace numtext
