#pragma once
// Unsigned 128-bit integers: the one wide type of the code base, for full products of two 64-bit
// integers and the sums, shifts and masks around them.
//
// Uint128 is the compiler's unsigned __int128 where it has one (64-bit hosts) and two 64-bit
// halves elsewhere (the 32-bit Windows build); both give the same values. Every operation is
// constexpr and noexcept; arithmetic wraps modulo 2^128 and shift counts must lie in 0..127.
//
//   arith::mul_64x64(~0ull, ~0ull) == Uint128(0xFFFFFFFFFFFFFFFE, 1)   (2^64 - 1)^2
//   Uint128(1, 0) - Uint128(1)     == Uint128(0, ~0ull)
//   Uint128(1, 0) >> 1             == Uint128(0, 0x8000000000000000)
//   arith::countl_zero(Uint128(1)) == 127
#include <bit>
#include <cstdint>

namespace arith {

#if defined(__SIZEOF_INT128__)
inline constexpr bool native_uint128 = true;
#else
inline constexpr bool native_uint128 = false;
#endif

class Uint128 {
 public:
  constexpr Uint128() noexcept = default;
  constexpr explicit Uint128(std::uint64_t low) noexcept : Uint128(0, low) {}
#if defined(__SIZEOF_INT128__)
  constexpr Uint128(std::uint64_t high, std::uint64_t low) noexcept
      : value_(static_cast<Native>(high) << 64 | low) {}

  [[nodiscard]] constexpr std::uint64_t high() const noexcept {
    return static_cast<std::uint64_t>(value_ >> 64);
  }
  [[nodiscard]] constexpr std::uint64_t low() const noexcept {
    return static_cast<std::uint64_t>(value_);
  }

  friend constexpr Uint128 operator+(Uint128 a, Uint128 b) noexcept {
    return of(a.value_ + b.value_);
  }
  friend constexpr Uint128 operator-(Uint128 a, Uint128 b) noexcept {
    return of(a.value_ - b.value_);
  }
  friend constexpr Uint128 operator<<(Uint128 a, unsigned s) noexcept { return of(a.value_ << s); }
  friend constexpr Uint128 operator>>(Uint128 a, unsigned s) noexcept { return of(a.value_ >> s); }
  friend constexpr Uint128 operator&(Uint128 a, Uint128 b) noexcept {
    return of(a.value_ & b.value_);
  }
  friend constexpr Uint128 operator|(Uint128 a, Uint128 b) noexcept {
    return of(a.value_ | b.value_);
  }
  friend constexpr bool operator==(Uint128 a, Uint128 b) noexcept { return a.value_ == b.value_; }
  friend constexpr bool operator<(Uint128 a, Uint128 b) noexcept { return a.value_ < b.value_; }
  friend constexpr Uint128 mul_64x64(std::uint64_t a, std::uint64_t b) noexcept {
    return of(static_cast<Native>(a) * b);
  }

 private:
  __extension__ typedef unsigned __int128 Native;
  static constexpr Uint128 of(Native value) noexcept {
    Uint128 r;
    r.value_ = value;
    return r;
  }
  Native value_ = 0;
#else
  constexpr Uint128(std::uint64_t high, std::uint64_t low) noexcept : high_(high), low_(low) {}

  [[nodiscard]] constexpr std::uint64_t high() const noexcept { return high_; }
  [[nodiscard]] constexpr std::uint64_t low() const noexcept { return low_; }

  friend constexpr Uint128 operator+(Uint128 a, Uint128 b) noexcept {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1u : 0u), low};
  }
  friend constexpr Uint128 operator-(Uint128 a, Uint128 b) noexcept {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1u : 0u), a.low_ - b.low_};
  }
  friend constexpr Uint128 operator<<(Uint128 a, unsigned s) noexcept {
    if (s == 0) return a;
    if (s >= 64) return {a.low_ << (s - 64), 0};
    return {a.high_ << s | a.low_ >> (64 - s), a.low_ << s};
  }
  friend constexpr Uint128 operator>>(Uint128 a, unsigned s) noexcept {
    if (s == 0) return a;
    if (s >= 64) return {0, a.high_ >> (s - 64)};
    return {a.high_ >> s, a.low_ >> s | a.high_ << (64 - s)};
  }
  friend constexpr Uint128 operator&(Uint128 a, Uint128 b) noexcept {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr Uint128 operator|(Uint128 a, Uint128 b) noexcept {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr bool operator==(Uint128 a, Uint128 b) noexcept {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend constexpr bool operator<(Uint128 a, Uint128 b) noexcept {
    return a.high_ < b.high_ || (a.high_ == b.high_ && a.low_ < b.low_);
  }
  // From 32-bit halves: the four partial products and their carries.
  friend constexpr Uint128 mul_64x64(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
  }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
#endif

 public:
  friend constexpr bool operator!=(Uint128 a, Uint128 b) noexcept { return !(a == b); }
  friend constexpr bool operator>(Uint128 a, Uint128 b) noexcept { return b < a; }
  friend constexpr bool operator<=(Uint128 a, Uint128 b) noexcept { return !(b < a); }
  friend constexpr bool operator>=(Uint128 a, Uint128 b) noexcept { return !(a < b); }
  constexpr Uint128& operator+=(Uint128 b) noexcept { return *this = *this + b; }
  constexpr Uint128& operator-=(Uint128 b) noexcept { return *this = *this - b; }
  constexpr Uint128& operator<<=(unsigned s) noexcept { return *this = *this << s; }
  constexpr Uint128& operator>>=(unsigned s) noexcept { return *this = *this >> s; }
  constexpr Uint128& operator&=(Uint128 b) noexcept { return *this = *this & b; }
  constexpr Uint128& operator|=(Uint128 b) noexcept { return *this = *this | b; }
};

// The full 128-bit product of two 64-bit integers: the one 64 x 64 multiplication of the code
// base. (Defined with the class, which it needs the inside of; declared here so that ordinary
// lookup finds it.)
constexpr Uint128 mul_64x64(std::uint64_t a, std::uint64_t b) noexcept;

// Leading zero bits: 128 for zero.
[[nodiscard]] constexpr int countl_zero(Uint128 v) noexcept {
  return v.high() != 0 ? std::countl_zero(v.high()) : 64 + std::countl_zero(v.low());
}

// Whether v is 0.
[[nodiscard]] constexpr bool is_zero(Uint128 v) noexcept { return (v.high() | v.low()) == 0; }

}  // namespace arith
