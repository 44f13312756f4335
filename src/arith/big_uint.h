#pragma once
// Exact unsigned big integers on the stack, usable in constant expressions: the one big integer
// of the code base. It builds the power tables at compile time (arith/pow10.h), finds the exact
// digits of a Number at run time (numtext's truncated_digits_exact) and computes the exact
// return (calc/exact_return.h).
//
// BigUint<Capacity> holds an integer of up to Capacity 32-bit limbs, least significant first:
// multiply by a small factor, a power of five or another BigUint, shift, add, subtract, compare
// and read bits; divide with remainder by a small divisor, a power of ten or another BigUint;
// read and write decimal digits. Every operation is constexpr and noexcept and allocates
// nothing. Bits that would not fit the capacity are dropped and lost() reports it; callers size
// the capacity so that this never happens (the tests check lost()).
//
//   BigUint<8> a(1000);
//   a.mul_pow5(3);                  // 125000
//   a.shift_left(4);                // 2000000
//   a.div_small(7);                 // 285714, remainder 2 returned
//   a.div_pow10(3);                 // 285
//   a.bits64(0) == 285, a.bit_length() == 9
//   BigUint<4> b(1000000007);  b.mul_add_small(1000, 5)  ->  1000000007005
//   BigUint<8>::pow10(20).to_decimal(out) == 21, out == "100000000000000000000"
//   divide(BigUint<4>(100), BigUint<4>(7), q, r)  ->  q == 14, r == 2
#include <bit>
#include <cstddef>
#include <cstdint>

namespace arith {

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
    BigUint r(1);
    r.mul_pow5(n);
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
    return (size_ - 1) * 32 + static_cast<std::size_t>(std::bit_width(limb_[size_ - 1]));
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

  // The 64 bits from bit `from` upward, floor(value / 2^from) mod 2^64 (bits past the top read
  // as 0).
  [[nodiscard]] constexpr std::uint64_t bits64(std::size_t from) const noexcept {
    const std::size_t w = from / 32;
    const std::size_t b = from % 32;
    const std::uint64_t low = limb(w) | static_cast<std::uint64_t>(limb(w + 1)) << 32;
    if (b == 0) return low;
    return low >> b | static_cast<std::uint64_t>(limb(w + 2)) << (64 - b);
  }

  constexpr void mul_small(std::uint32_t factor) noexcept { mul_add_small(factor, 0); }

  // *this × 5^n, by the largest power of five below 2^32 as often as it goes.
  constexpr void mul_pow5(std::size_t n) noexcept {
    constexpr std::uint32_t five_pow[14] = {1,       5,        25,        125,       625,
                                            3125,    15625,    78125,     390625,    1953125,
                                            9765625, 48828125, 244140625, 1220703125};
    for (; n >= 13; n -= 13) mul_small(five_pow[13]);
    if (n != 0) mul_small(five_pow[n]);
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

  // *this = floor(*this / 10^n), nine digits at a time.
  constexpr void div_pow10(std::size_t n) noexcept {
    constexpr std::uint32_t ten_pow[10] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
    for (; n >= 9; n -= 9) div_small(ten_pow[9]);
    if (n != 0) div_small(ten_pow[n]);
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
        const std::uint64_t t =
            static_cast<std::uint64_t>(limb_[i]) * other.limb_[j] + r.limb_[i + j] + carry;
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
    // One limb more when bits of the top limb move past it.
    const bool spill = b != 0 && (limb_[size_ - 1] >> (32 - b)) != 0;
    std::size_t new_size = size_ + w + (spill ? 1 : 0);
    if (new_size > Capacity) {
      lost_ = true;
      new_size = Capacity;
    }
    // From the top down, each result limb from the two source limbs under it.
    for (std::size_t i = new_size; i-- > w;) {
      const std::size_t src = i - w;
      std::uint32_t v = src < size_ ? limb_[src] << b : 0;
      if (b != 0 && src >= 1) v |= limb_[src - 1] >> (32 - b);
      limb_[i] = v;
    }
    for (std::size_t i = w < new_size ? w : new_size; i-- > 0;) limb_[i] = 0;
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

}  // namespace arith
