#include "numtext/decimal_digits.h"

#include <bit>
#include <cstdint>

#include "numtext/decimal_powers.h"

namespace numtext {
namespace {

constexpr std::uint64_t ten_pow_18 = 1000000000000000000u;

// Both paths first pick the point from the binary exponent: with the magnitude in
// [2^b, 2^(b+1)) and point = floor(b·log10 2) + 1, the magnitude · 10^(18 - point) lies in
// [10^17, 2·10^18). A result of 10^18 or more has one digit too many: the point moves up one and
// the last digit goes (floor(floor(x) / 10) = floor(x / 10), so the cut stays exact).
TruncatedDigits finish(std::uint64_t scaled, int point) noexcept {
  if (scaled >= ten_pow_18) return {scaled / 10, point + 1};
  return {scaled, point};
}

int estimated_point(std::uint64_t significand, int exponent) noexcept {
  const int top_bit = static_cast<int>(std::bit_width(significand)) - 1;
  return floor_log10_pow2(exponent + top_bit) + 1;
}

// ---- The exact path: an unsigned big integer of 32-bit limbs on the stack. ----
//
// Its largest values: significand · 5^341 (below 2^845, scaling up the smallest subnormal) and
// significand · 2^971 (below 2^1024, before dividing the largest doubles by 10^291).
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value) noexcept {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] != 0 ? 2 : 1;
  }

  void multiply(std::uint32_t factor) noexcept {
    std::uint32_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = static_cast<std::uint32_t>(product >> 32);
    }
    if (carry != 0) limbs_[size_++] = carry;
  }

  void multiply_power_of_five(int power) noexcept {
    constexpr std::uint32_t five_pow_13 = 1220703125u;  // the largest power of 5 below 2^32
    for (; power >= 13; power -= 13) multiply(five_pow_13);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 5;
    if (rest != 1) multiply(rest);
  }

  // Divides by divisor (nonzero), dropping the remainder.
  void divide(std::uint32_t divisor) noexcept {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t part = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
  }

  void divide_power_of_ten(int power) noexcept {
    for (; power >= 9; power -= 9) divide(1000000000u);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 10;
    if (rest != 1) divide(rest);
  }

  void shift_left(int bits) noexcept {
    const int whole = bits / 32;
    const int part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (int i = 0; i < size_; ++i) {
        const std::uint32_t limb = limbs_[i];
        limbs_[i] = (limb << part) | carry;
        carry = limb >> (32 - part);
      }
      if (carry != 0) limbs_[size_++] = carry;
    }
    if (whole != 0) {
      for (int i = size_ - 1; i >= 0; --i) limbs_[i + whole] = limbs_[i];
      for (int i = 0; i < whole; ++i) limbs_[i] = 0;
      size_ += whole;
    }
  }

  // The 64 bits from bit `offset` up, that is floor(value / 2^offset) mod 2^64.
  [[nodiscard]] std::uint64_t bits_from(int offset) const noexcept {
    const int first = offset / 32;
    const int part = offset % 32;
    const std::uint64_t low = limb(first) | (limb(first + 1) << 32);
    if (part == 0) return low;
    return (low >> part) | (limb(first + 2) << (64 - part));
  }

 private:
  [[nodiscard]] std::uint64_t limb(int index) const noexcept {
    return index < size_ ? limbs_[index] : 0;
  }

  static constexpr int capacity = 36;  // 1152 bits
  std::uint32_t limbs_[capacity] = {};
  int size_ = 1;
};

// ---- The fast path: 64x64 -> 128-bit products, portable where there is no 128-bit type. ----

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide multiply_wide(std::uint64_t a, std::uint64_t b) noexcept {
#if defined(__SIZEOF_INT128__)
  __extension__ using uint128 = unsigned __int128;
  const uint128 product = static_cast<uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  const std::uint64_t a0 = static_cast<std::uint32_t>(a), a1 = a >> 32;
  const std::uint64_t b0 = static_cast<std::uint32_t>(b), b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + static_cast<std::uint32_t>(p01) +
                               static_cast<std::uint32_t>(p10);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
          (middle << 32) | static_cast<std::uint32_t>(p00)};
#endif
}

}  // namespace

TruncatedDigits truncated_digits_exact(std::uint64_t significand, int exponent) noexcept {
  const int point = estimated_point(significand, exponent);
  const int scale = 18 - point;  // the wanted digits are floor(significand · 2^exponent · 10^scale)
  BigNumber value(significand);
  if (scale >= 0) {
    // 10^scale = 5^scale · 2^scale: multiply by the fives, then shift by exponent + scale.
    value.multiply_power_of_five(scale);
    const int shift = exponent + scale;
    if (shift >= 0) {
      value.shift_left(shift);
      return finish(value.bits_from(0), point);
    }
    return finish(value.bits_from(-shift), point);
  }
  // A point of 19 or more means a magnitude of 10^18 or more, so exponent > 0 here.
  value.shift_left(exponent);
  value.divide_power_of_ten(-scale);
  return finish(value.bits_from(0), point);
}

TruncatedDigits truncated_digits(std::uint64_t significand, int exponent) noexcept {
  // Normalise so that the significand has bit 52 set: the error bound below counts on it.
  const int normalise = std::countl_zero(significand) - 11;
  const std::uint64_t m = significand << normalise;
  const int e = exponent - normalise;
  const int point = floor_log10_pow2(e + 52) + 1;
  const int scale = 18 - point;
  if (scale < 0 && e <= 11) {
    // An integer below 2^64 (and at least 10^18, so scale is -1 or -2): divide it outright.
    // These are the inputs whose scaled value is most often a whole number, which the
    // approximation below could not decide.
    return finish((m << e) / (scale == -1 ? 10u : 100u), point);
  }
  const PowerOfTen& power = power_of_ten(scale);

  // Q = m · T in three 64-bit words: q2·2^128 + q1·2^64 + q0, below 2^181.
  const Wide low = multiply_wide(m, power.low);
  const Wide high = multiply_wide(m, power.high);
  const std::uint64_t q0 = low.low;
  const std::uint64_t q1 = low.high + high.low;
  const std::uint64_t q2 = high.high + (q1 < low.high ? 1 : 0);

  // m · 2^e · 10^scale = (Q + m·d) / 2^s with d in [0, 1) (d = 0 for exact powers) and
  // s = -(e + exponent). Q lies in [2^179, 2^181) and the quotient in [10^17, 2·10^18), so s is
  // between 118 and 125 and floor(Q / 2^s) is taken from q2 and q1 alone.
  const int s = -(e + power.exponent);
  const std::uint64_t scaled = (q2 << (128 - s)) | (q1 >> (s - 64));

  if (scale < 0 || scale > max_exact_power_of_ten) {
    // floor((Q + m·d) / 2^s) is floor(Q / 2^s) whenever the s low bits of Q are at most
    // 2^s - m, that is when their complement (2^s - 1 - low bits) is at least m - 1.
    const std::uint64_t complement_middle = ~q1 & ((std::uint64_t{1} << (s - 64)) - 1);
    if (complement_middle == 0 && ~q0 < m - 1) return truncated_digits_exact(significand, exponent);
  }
  return finish(scaled, point);
}

}  // namespace numtext
