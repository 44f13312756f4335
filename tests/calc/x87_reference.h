// The x87 as a reference for the calculator's arithmetic: test-side helpers shared by the calc
// tests and the Calculate fuzz target.
//
// Only where long double is the 80-bit x87 format (x86 hosts with LDBL_MANT_DIG == 64);
// elsewhere this header declares nothing, so users wrap their uses in the same condition.
//
//   const x87_reference::X87ControlWord control;    // extended precision, nearest, all masked
//   x87_reference::to_long(calc::X87Extended{0x8000000000000000, 0x3FFF})  // 1.0L
//   x87_reference::store(1.0L / 3.0L)               // the double the unit's FST would write
//   x87_reference::x87_round(2.5, 0)                 // 3.0: the shown-return rounding steps
#ifndef QUENVAR_TESTS_CALC_X87_REFERENCE_H
#define QUENVAR_TESTS_CALC_X87_REFERENCE_H

#include <cfloat>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "calc/detail/x87_extended.h"
#include "calc/detail/x87_pow10.h"

namespace x87_reference {

// X87Extended precision, nearest, all exceptions masked (control word 037F) while alive: the state
// the program runs in. (Windows runtimes start the unit with 53-bit precision.)
struct X87ControlWord {
  std::uint16_t saved = 0;
  X87ControlWord() {
    const std::uint16_t extended = 0x037F;
    asm volatile("fnstcw %0" : "=m"(saved));
    asm volatile("fldcw %0" : : "m"(extended));
  }
  ~X87ControlWord() { asm volatile("fldcw %0" : : "m"(saved)); }
  X87ControlWord(const X87ControlWord&) = delete;
  X87ControlWord& operator=(const X87ControlWord&) = delete;
};

// The same 80 bits as a long double.
inline long double to_long(calc::X87Extended x) noexcept {
  long double v = 0;
  static_assert(sizeof(long double) >= 10);
  std::memcpy(&v, &x.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &x.sign_exponent, 2);
  return v;
}

// Rounds to a double through memory, as a store to a double variable does.
inline double store(long double v) noexcept {
  volatile double r = static_cast<double>(v);
  return r;
}

// The rounding steps of the shown return with the x87 doing the arithmetic: add the nudge to
// |x| scaled by 10^n, split off the fraction, round a half or more up, scale back, restore the
// sign.
inline double x87_round(double x, std::int32_t n) noexcept {
  const double nudge = std::bit_cast<double>(std::uint64_t{0x3D719799812DEA11});
  const bool negative = std::signbit(x);
  const double a = std::fabs(x);
  auto units = [&](double y) {
    const double z = store(static_cast<long double>(y) + static_cast<long double>(nudge));
    double whole = 0;
    const double fraction = std::modf(z, &whole);
    volatile long double i = whole;
    if (fraction >= 0.5) i = i + 1.0L;
    return i;
  };
  long double r = 0;
  if (n == 0) {
    r = units(a);
  } else if (n > 0) {
    const volatile long double p = to_long(calc::pow10_extended(n));
    const volatile long double p_stored = store(p);
    r = units(store(p * static_cast<long double>(a))) / p_stored;
  } else {
    const volatile long double p = to_long(calc::pow10_extended(-n));
    const volatile long double p_stored = store(p);
    r = units(store(static_cast<long double>(a) / p)) * p_stored;
  }
  return store(negative ? -r : r);
}

}  // namespace x87_reference

#endif
#endif  // QUENVAR_TESTS_CALC_X87_REFERENCE_H
