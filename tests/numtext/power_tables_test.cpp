// The 80-bit power tables of text-to-number conversion: every entry is 10^p rounded to nearest.
#include <gtest/gtest.h>

#include <cstdint>

#include "nearest_pow10.h"
#include "numtext/detail/significand80.h"

namespace {

TEST(PowerTables, EveryEntryIsTheNearest80BitValue) {
  for (const bool negative : {false, true}) {
    std::int32_t step = 1;
    for (int group = 0; group <= 4; ++group, step *= 8) {
      for (int digit = 1; digit <= (group == 4 ? 1 : 7); ++digit) {
        const std::int32_t p = (negative ? -1 : 1) * digit * step;
        const numtext::Significand80 e = numtext::pow10_entry(negative, group, digit);
        EXPECT_FALSE(e.sign);
        const int r =
            test_support::check_nearest(e.significand_high, e.significand_low,
                                        std::int32_t{e.exponent} - numtext::extended_scale, p, 80);
        const bool exact = p > 0 && (p <= 8 || p == 16 || p == 24 || p == 32);
        EXPECT_EQ(r, exact ? 0 : 1) << "10^" << p;
      }
    }
  }
}

}  // namespace
