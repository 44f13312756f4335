#pragma once
// Exact unsigned big integers, usable in constant expressions, and the rounded powers of ten that
// the conversions' tables are derived from.
//
// BigUint<Capacity> holds an integer of up to Capacity 32-bit limbs (least significant first).
// It does what the power tables and the exact return (calc/exact_return.h) need: multiply by a
// small factor or by another BigUint, shift, add, subtract, compare and read bits; divide with
// remainder by a small divisor or by another BigUint; read and write decimal digits. Every
// operation is constexpr and allocates nothing. Bits that would not fit the capacity are dropped
// and lost() reports it; in a constant expression the tables are sized so that this never happens
// (the tests check lost()).
//
//   BigUint<4> a(1000000007);  a.mul_add_small(1000, 5)  ->  1000000007005
//   a.div_small(1000) == 5, a == 1000000007
//   BigUint<8>::pow10(20).to_decimal(out) == 21, out == "100000000000000000000"
//   divide(BigUint<4>(100), BigUint<4>(7), q, r)  ->  q == 14, r == 2
//
// rounded_pow10(k, bits) is 10^k rounded to nearest, ties to even, with a significand of exactly
// `bits` bits (1 <= bits <= 128), as value = (high * 2^64 + low) * 2^exponent with the top bit of
// the significand set. |k| <= 5000. Examples:
//
//   rounded_pow10(0, 64)   == {0, 0x8000000000000000, -63}                  1 exactly
//   rounded_pow10(3, 64)   == {0, 0xFA00000000000000, -54}                  1000 exactly
//   rounded_pow10(-1, 64)  == {0, 0xCCCCCCCCCCCCCCCD, -67}                  0.1, rounded up
//   rounded_pow10(-1, 80)  == {0xCCCC, 0xCCCCCCCCCCCCCCCD, -83}             0.1 with 80 bits
//   rounded_pow10(308, 64) == {0, 0x8E679C2F5E44FF8F, 960}
//
// Cost: 5^|k| is formed by |k|/13 multiplications by 5^13 and, for k < 0, `bits` + 1 steps of a
// binary long division follow; a table of 309 entries (k = 0..308, bits = 64) stays far inside
// GCC's default constexpr limits.
#include <cstddef>
#include <cstdint>

namespace numtext {

template <std::size_t Capacity>
class BigUint {
 public:
  static_assert(Capacity >= 4, "room for at least 128 bits");

  constexpr BigUint() noexcept = default;
  constexpr explicit BigUint(std::uint64_t value) noexcept {
    limb_[0] = static_cast<std::uint32_t>(value);
    limb_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limb_[1] != 0 ? 2 : (limb_[0] != 0 ? 1 : 0);
  }

  // 2^n and 5^n.
  [[nodiscard]] static constexpr BigUint pow2(std::size_t n) noexcept {
    BigUint r(1);
    r.shift_left(n);
    return r;
  }
  [[nodiscard]] static constexpr BigUint pow5(std::size_t n) noexcept {
    constexpr std::uint32_t small[14] = {1,      5,       25,       125,       625,
                                         3125,   15625,   78125,    390625,    1953125,
                                         9765625, 48828125, 244140625, 1220703125};
    BigUint r(1);
    for (; n >= 13; n -= 13) r.mul_small(small[13]);
    r.mul_small(small[n]);
    return r;
  }

  // 10^n = 5^n × 2^n.
  [[nodiscard]] static constexpr BigUint pow10(std::size_t n) noexcept {
    BigUint r = pow5(n);
    r.shift_left(n);
    return r;
  }

  // The most decimal digits a value can have: a limb holds less than 10 of them.
  static constexpr std::size_t max_decimal_digits = Capacity * 10;

  [[nodiscard]] constexpr bool is_zero() const noexcept { return size_ == 0; }
  [[nodiscard]] constexpr bool lost() const noexcept { return lost_; }
  [[nodiscard]] constexpr std::size_t limbs() const noexcept { return size_; }
  [[nodiscard]] constexpr std::uint32_t limb(std::size_t i) const noexcept {
    return i < size_ ? limb_[i] : 0;
  }

  // Number of significant bits: 0 for zero, 1 for one, 4 for 10.
  [[nodiscard]] constexpr std::size_t bit_length() const noexcept {
    if (size_ == 0) return 0;
    std::uint32_t top = limb_[size_ - 1];
    std::size_t n = 0;
    while (top != 0) {
      top >>= 1;
      ++n;
    }
    return (size_ - 1) * 32 + n;
  }

  [[nodiscard]] constexpr bool bit(std::size_t i) const noexcept {
    return ((limb(i / 32) >> (i % 32)) & 1u) != 0;
  }

  // True when any of bits 0 .. i-1 is 1.
  [[nodiscard]] constexpr bool any_below(std::size_t i) const noexcept {
    const std::size_t whole = i / 32;
    for (std::size_t j = 0; j < whole && j < size_; ++j) {
      if (limb_[j] != 0) return true;
    }
    const std::size_t part = i % 32;
    return part != 0 && (limb(whole) & ((std::uint32_t{1} << part) - 1)) != 0;
  }

  // The 64 bits from bit `from` upward (bits past the top read as 0).
  [[nodiscard]] constexpr std::uint64_t bits64(std::size_t from) const noexcept {
    const std::size_t w = from / 32;
    const std::size_t b = from % 32;
    std::uint64_t r = 0;
    for (std::size_t j = 0; j < 2; ++j) {
      std::uint64_t word = limb(w + j) >> b;
      if (b != 0) word |= static_cast<std::uint64_t>(limb(w + j + 1)) << (32 - b);
      r |= (word & 0xFFFFFFFFu) << (32 * j);
    }
    return r;
  }

  constexpr void mul_small(std::uint32_t factor) noexcept {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limb_[i]) * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) push(static_cast<std::uint32_t>(carry));
    trim();
  }

  // *this = *this × factor + addend: decimal digits fed in, up to nine at a time.
  constexpr void mul_add_small(std::uint32_t factor, std::uint32_t addend) noexcept {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limb_[i]) * factor + carry;
      limb_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) push(static_cast<std::uint32_t>(carry));
    trim();
  }

  // *this = *this div divisor; returns *this mod divisor. divisor != 0.
  constexpr std::uint32_t div_small(std::uint32_t divisor) noexcept {
    std::uint64_t rest = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t t = (rest << 32) | limb_[i];
      limb_[i] = static_cast<std::uint32_t>(t / divisor);
      rest = t % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(rest);
  }

  // quotient = dividend div divisor and remainder = dividend mod divisor, by binary long
  // division: one shift and at most one subtraction per bit of the dividend. divisor != 0;
  // the remainder needs one bit more than the divisor has, or lost() says it was cut.
  friend constexpr void divide(const BigUint& dividend, const BigUint& divisor, BigUint& quotient,
                               BigUint& remainder) noexcept {
    BigUint q;
    BigUint rest;
    for (std::size_t i = dividend.bit_length(); i-- > 0;) {
      rest.shift_left(1);
      if (dividend.bit(i)) {
        if (rest.size_ == 0) rest.size_ = 1;
        rest.limb_[0] |= 1u;
      }
      if (compare(rest, divisor) >= 0) {
        rest.sub(divisor);
        if (q.size_ <= i / 32) q.size_ = i / 32 + 1;
        q.limb_[i / 32] |= std::uint32_t{1} << (i % 32);
      }
    }
    q.lost_ = dividend.lost_ || divisor.lost_;
    rest.lost_ = rest.lost_ || q.lost_;
    quotient = q;
    remainder = rest;
  }

  // Writes the decimal digits of the value, "0" for zero, into out (max_decimal_digits bytes,
  // no terminator) and returns their number.
  constexpr std::size_t to_decimal(char* out) const noexcept {
    BigUint rest = *this;
    std::size_t n = 0;
    do {  // nine digits at a time from the low end, reversed at the end
      std::uint32_t chunk = rest.div_small(1000000000);
      const int width = rest.is_zero() ? 1 : 9;  // the leading chunk without its leading zeros
      for (int i = 0; i < width || chunk != 0; ++i) {
        out[n++] = static_cast<char>('0' + chunk % 10);
        chunk /= 10;
      }
    } while (!rest.is_zero());
    for (std::size_t i = 0, j = n - 1; i < j; ++i, --j) {
      const char t = out[i];
      out[i] = out[j];
      out[j] = t;
    }
    return n;
  }

  constexpr void mul(const BigUint& other) noexcept {
    BigUint r;
    for (std::size_t i = 0; i < size_; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.size_; ++j) {
        if (i + j >= Capacity) {
          if (other.limb_[j] != 0 || carry != 0) r.lost_ = true;
          continue;
        }
        const std::uint64_t t = static_cast<std::uint64_t>(limb_[i]) * other.limb_[j] +
                                r.limb_[i + j] + carry;
        r.limb_[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      for (std::size_t k = i + other.size_; carry != 0; ++k) {
        if (k >= Capacity) {
          r.lost_ = true;
          break;
        }
        const std::uint64_t t = static_cast<std::uint64_t>(r.limb_[k]) + carry;
        r.limb_[k] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
    }
    r.size_ = Capacity;
    r.trim();
    r.lost_ = r.lost_ || lost_ || other.lost_;
    *this = r;
  }

  constexpr void add(const BigUint& other) noexcept {
    const std::size_t n = size_ > other.size_ ? size_ : other.size_;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t t = static_cast<std::uint64_t>(limb(i)) + other.limb(i) + carry;
      limb_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    size_ = n;
    if (carry != 0) push(static_cast<std::uint32_t>(carry));
    lost_ = lost_ || other.lost_;
  }

  // *this -= other; requires *this >= other.
  constexpr void sub(const BigUint& other) noexcept {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t rhs = static_cast<std::uint64_t>(other.limb(i)) + borrow;
      borrow = limb_[i] < rhs ? 1u : 0u;
      limb_[i] = static_cast<std::uint32_t>(limb_[i] - rhs);
    }
    trim();
  }

  constexpr void shift_left(std::size_t n) noexcept {
    if (size_ == 0 || n == 0) return;
    const std::size_t w = n / 32;
    const std::size_t b = n % 32;
    std::size_t new_size = (bit_length() + n + 31) / 32;
    if (new_size > Capacity) {
      lost_ = true;
      new_size = Capacity;
    }
    for (std::size_t i = new_size; i-- > 0;) {
      std::uint32_t v = 0;
      if (i >= w) {
        const std::size_t src = i - w;
        v = limb(src) << b;
        if (b != 0 && src >= 1) v |= limb(src - 1) >> (32 - b);
      }
      limb_[i] = v;
    }
    size_ = new_size;
    trim();
  }

  // -1, 0 or 1 as a < b, a == b, a > b.
  [[nodiscard]] friend constexpr int compare(const BigUint& a, const BigUint& b) noexcept {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;) {
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  constexpr void push(std::uint32_t v) noexcept {
    if (size_ < Capacity) {
      limb_[size_++] = v;
    } else {
      lost_ = true;
    }
  }
  constexpr void trim() noexcept {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
  }

  std::uint32_t limb_[Capacity] = {};
  std::size_t size_ = 0;
  bool lost_ = false;
};

struct RoundedPow10 {
  std::uint64_t high;
  std::uint64_t low;
  std::int32_t exponent;

  friend constexpr bool operator==(const RoundedPow10&, const RoundedPow10&) = default;
};

namespace bigint_detail {

// 5^5000 has 11610 bits; the long division's remainder needs one bit more.
inline constexpr std::size_t kPowCapacity = 368;

// A significand of up to 128 bits.
struct U128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

constexpr U128 shl1_or(U128 v, bool bit) noexcept {
  return {(v.high << 1) | (v.low >> 63), (v.low << 1) | (bit ? 1u : 0u)};
}

// Rounds `sig` (exactly `bits` bits) up by one unit when the guard bit says so, ties to even;
// a carry out of the top bit halves the significand and raises the exponent.
constexpr RoundedPow10 finish(U128 sig, std::int32_t exponent, std::int32_t bits, bool guard,
                              bool sticky) noexcept {
  if (guard && (sticky || (sig.low & 1u) != 0)) {
    sig.low += 1;
    if (sig.low == 0) sig.high += 1;
    const bool carried = bits == 128 ? (sig.high == 0 && sig.low == 0)
                         : bits > 64 ? (sig.high >> (bits - 64)) != 0
                         : bits == 64 ? sig.high != 0
                                      : (sig.low >> bits) != 0;
    if (carried) {
      // The significand became 2^bits: keep its top bit only.
      if (bits > 64) {
        sig = {std::uint64_t{1} << (bits - 65), 0};
      } else if (bits == 64) {
        sig = {0, std::uint64_t{1} << 63};
      } else {
        sig = {0, std::uint64_t{1} << (bits - 1)};
      }
      exponent += 1;
    }
  }
  return {sig.high, sig.low, exponent};
}

}  // namespace bigint_detail

constexpr RoundedPow10 rounded_pow10(std::int32_t k, std::int32_t bits) noexcept {
  using bigint_detail::U128;
  using Big = BigUint<bigint_detail::kPowCapacity>;
  const auto ubits = static_cast<std::size_t>(bits);
  if (k >= 0) {
    // 10^k = 5^k * 2^k: round 5^k to `bits` bits.
    const Big five = Big::pow5(static_cast<std::size_t>(k));
    const std::size_t length = five.bit_length();
    if (length <= ubits) {
      Big sig = five;
      sig.shift_left(ubits - length);
      return {sig.bits64(64), sig.bits64(0),
              k - static_cast<std::int32_t>(ubits - length)};
    }
    const std::size_t cut = length - ubits;
    U128 sig{five.bits64(cut + 64), five.bits64(cut)};
    if (ubits < 128) {
      if (ubits <= 64) {
        sig.high = 0;
        if (ubits < 64) sig.low &= (std::uint64_t{1} << ubits) - 1;
      } else {
        sig.high &= (std::uint64_t{1} << (ubits - 64)) - 1;
      }
    }
    return bigint_detail::finish(sig, k + static_cast<std::int32_t>(cut), bits,
                                 five.bit(cut - 1), five.any_below(cut - 1));
  }
  // 10^k = 2^k / 5^-k: the quotient floor(2^(L + bits) / 5^-k), where 5^-k has L bits, has
  // bits + 1 bits; the last of them is the guard bit and the remainder the sticky part.
  const Big divisor = Big::pow5(static_cast<std::size_t>(-k));
  const std::size_t length = divisor.bit_length();
  Big rest = Big::pow2(length);
  rest.sub(divisor);  // the leading quotient bit is 1
  U128 sig{0, 1};
  for (std::int32_t i = 1; i < bits; ++i) {
    rest.shift_left(1);
    const bool one = compare(rest, divisor) >= 0;
    if (one) rest.sub(divisor);
    sig = bigint_detail::shl1_or(sig, one);
  }
  rest.shift_left(1);
  const bool guard = compare(rest, divisor) >= 0;
  if (guard) rest.sub(divisor);
  const auto exponent = 1 - static_cast<std::int32_t>(length) - bits + k;
  return bigint_detail::finish(sig, exponent, bits, guard, !rest.is_zero());
}

}  // namespace numtext
