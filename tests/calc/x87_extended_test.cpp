// The emulated extended arithmetic: fixed cases with their bits, and, where the compiler's long
// double is the x87's 80-bit format, the emulation against the unit itself on many operands.
#include "calc/detail/x87_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

#include "bits.h"
#include "calc/detail/x87_pow10.h"
#include "x87_reference.h"

namespace {

using calc::X87Extended;

using test_support::bits;
using test_support::from_bits;

constexpr double inf = std::numeric_limits<double>::infinity();

enum class Op { mul, div, add };

double stored(Op op, double a, double b) {
  switch (op) {
    case Op::mul: return calc::mul_stored(a, b);
    case Op::div: return calc::div_stored(a, b);
    case Op::add: return calc::add_stored(a, b);
  }
  return 0.0;
}

struct StoredCase {
  Op op;
  std::uint64_t a, b, expected;
  const char* what;
};

// Operands and results as double bit patterns.
const StoredCase stored_cases[] = {
    {Op::mul, bits(3807.0), bits(0.105), 0x4078FBC28F5C28F6,
     "double rounding: above the exact product"},
    {Op::mul, bits(0.08), bits(10000.0), bits(800.0), "the starting inputs' t1"},
    {Op::div, bits(800.0), bits(365.0), bits(2.191780821917808), "the starting inputs' t2"},
    {Op::mul, bits(2.191780821917808), bits(7.0), bits(15.342465753424657),
     "the starting inputs' t3"},
    {Op::div, bits(8.0), bits(100.0), bits(0.08), "percent to fraction"},
    // Quotients whose 64-bit rounding lands on a midpoint between doubles: the store goes to
    // even, one ulp from the once-rounded quotient (up in the first case, down in the second).
    {Op::div, 0x4047A223AF54FE81, 0x4033833C37F780EB, 0x4003610075E8FAA4,
     "double rounding of a quotient: up"},
    {Op::div, 0x406691AFBD8DD22A, 0x403CD66DB11DBE4C, 0x40190B47638CDA64,
     "double rounding of a quotient: down"},
    {Op::div, 0x3FF976E74C0A2351, 0x40524B3334E32004, 0x3F964588F445B6DC,
     "double rounding of a quotient below 1"},
    {Op::div, bits(-8.0), bits(100.0), bits(-0.08), "negative rate"},
    {Op::mul, bits(inf), bits(0.0), 0xFFF8000000000000, "inf x 0: the default NaN"},
    {Op::mul, bits(-0.0), bits(-inf), 0xFFF8000000000000, "0 x -inf: the default NaN"},
    {Op::add, bits(inf), bits(-inf), 0xFFF8000000000000, "inf - inf"},
    {Op::div, bits(0.0), bits(-0.0), 0xFFF8000000000000, "0 / 0"},
    {Op::div, bits(-inf), bits(inf), 0xFFF8000000000000, "inf / inf"},
    {Op::div, bits(1.0), bits(-0.0), bits(-inf), "division by zero"},
    {Op::div, bits(-inf), bits(3.0), bits(-inf), "inf / x"},
    {Op::div, bits(3.0), bits(-inf), bits(-0.0), "x / inf"},
    {Op::mul, bits(1e308), bits(10.0), bits(inf), "overflow on the store"},
    {Op::mul, bits(-1e308), bits(1e308), bits(-inf), "negative overflow"},
    {Op::add, bits(DBL_MAX), bits(DBL_MAX), bits(inf), "sum beyond the double range"},
    {Op::mul, 0x0000000000000001, bits(0.5), 0x0000000000000000,
     "half the least subnormal: tie to even"},
    {Op::mul, 0x8000000000000001, bits(0.75), 0x8000000000000001,
     "three quarters rounds up, sign kept"},
    {Op::mul, 0x8000000000000001, bits(0.25), 0x8000000000000000, "underflow to a negative zero"},
    {Op::mul, 0x0000000000000003, bits(0.5), 0x0000000000000002, "1.5 units: tie to even"},
    {Op::div, bits(DBL_MIN), bits(3.0), 0x0005555555555555, "subnormal quotient, rounded once"},
    {Op::add, bits(1.0), bits(-1.0), bits(0.0), "exact cancellation gives +0"},
    {Op::add, bits(-0.0), bits(-0.0), bits(-0.0), "-0 + -0"},
    {Op::add, bits(-0.0), bits(0.0), bits(0.0), "-0 + +0"},
    {Op::add, bits(1.0), bits(0x1p-53), bits(1.0), "half an ulp: tie to even"},
    {Op::add, bits(1.0), 0x3CA0200000000000, 0x3FF0000000000001,
     "above half an ulp, seen by both roundings"},
    {Op::add, bits(1.0), 0x3CA0000000000001, 0x3FF0000000000000,
     "above half an ulp only below 64 bits"},
    // 1 + 2^-53 + 2^-105: the extended sum is 1 + 2^-53 exactly (a tie for the store), so the
    // double rounding goes to even (1) where a single rounding would go up (1 + 2^-52).
    {Op::add, bits(1.0 + 0x1p-52), bits(-0x1p-53 + 0x1p-105), bits(1.0),
     "tie after the first rounding"},
    // Sums of the same sign (their own quick path on 64-bit hosts).
    {Op::add, bits(1.0), 0x3CA0020000000000, bits(1.0),
     "1 + 2^-53 + 2^-64: a tie at 64 bits, then one at 53, both to even"},
    {Op::add, bits(1.0), 0x3CA0030000000000, 0x3FF0000000000001, "just above the tie at 64 bits"},
    {Op::add, bits(-1.0), 0xBCA0020000000000, bits(-1.0), "the same, both negative"},
    {Op::add, 0x3FFFFFFFFFFFFFFF, 0x3CB0020000000000, bits(2.0), "carried into a new leading bit"},
    {Op::add, bits(1.0), bits(0x1p-128), bits(1.0), "far below: only the sticky bit"},
    {Op::add, 0x4097F8FC7E3F1F90, 0x3D719799812DEA11, 0x4097F8FC7E3F1F94,
     "a scaled return and the rounding's nudge"},
    {Op::add, 0x0010000000000000, 0x0000000000000001, 0x0010000000000001, "a subnormal operand"},
    {Op::add, 0x7FF4000000000001, bits(1.0), 0x7FFC000000000001, "signalling NaN comes out quiet"},
    {Op::mul, bits(2.0), 0xFFF8000000000123, 0xFFF8000000000123, "NaN payload and sign kept"},
    {Op::add, 0x7FF8000000000001, 0xFFF8000000000002, 0xFFF8000000000002,
     "two NaNs: larger significand"},
    {Op::div, 0xFFF8000000000005, 0x7FF8000000000005, 0x7FF8000000000005,
     "equal significands: positive"},
    {Op::mul, 0x7FF0000000000001, 0xFFF8000000000000, 0x7FF8000000000001,
     "loaded NaNs are both quiet"},
};

TEST(ExtendedStored, Cases) {
  for (const StoredCase& c : stored_cases) {
    EXPECT_EQ(bits(stored(c.op, from_bits(c.a), from_bits(c.b))), c.expected)
        << c.what << std::hex << ": " << c.a << " " << c.b;
  }
}

TEST(Extended, LoadIsExact) {
  struct Case {
    std::uint64_t in;
    X87Extended expected;
  };
  const Case cases[] = {
      {bits(1.0), {0x8000000000000000, 0x3FFF}},
      {bits(-2.5), {0xA000000000000000, 0xC000}},
      {bits(-0.0), {0, 0x8000}},
      {0x0000000000000001, {0x8000000000000000, 0x3FFF - 1074}},  // least subnormal, normalised
      {bits(DBL_MAX), {0xFFFFFFFFFFFFF800, 0x43FE}},
      {bits(-inf), {0x8000000000000000, 0xFFFF}},
      {0x7FF0000000000001, {0xC000000000000800, 0x7FFF}},  // signalling NaN quieted
  };
  for (const Case& c : cases) {
    EXPECT_EQ(calc::from_double(from_bits(c.in)), c.expected) << std::hex << c.in;
    const bool signalling = (c.in & 0x7FF8000000000000) == 0x7FF0000000000000 && (c.in << 12) != 0;
    if (!signalling) {
      EXPECT_EQ(bits(calc::to_double(calc::from_double(from_bits(c.in)))), c.in)
          << std::hex << c.in;
    }
  }
}

TEST(Extended, ExtendedResultsBeforeTheStore) {
  // 100 x 1.005 keeps 64 bits: the store is what loses the last ones.
  const X87Extended p = calc::mul(calc::pow10_extended(2), calc::from_double(1.005));
  EXPECT_EQ(p, (X87Extended{0xC8FFFFFFFFFFFA00, 0x4005}));
  EXPECT_EQ(bits(calc::to_double(p)), bits(100.49999999999998579));
  // 1/3 to 64 bits, rounded down; 2/3 rounded up.
  EXPECT_EQ(calc::div(calc::from_double(1.0), calc::from_double(3.0)),
            (X87Extended{0xAAAAAAAAAAAAAAAB, 0x3FFD}));
  EXPECT_EQ(calc::div(calc::from_double(2.0), calc::from_double(3.0)),
            (X87Extended{0xAAAAAAAAAAAAAAAB, 0x3FFE}));
  // X87Extended overflow and underflow.
  const X87Extended huge{0x8000000000000000, 0x7FFE}, tiny{0x8000000000000000, 0x0001};
  EXPECT_EQ(calc::mul(huge, calc::from_double(-2.0)), (X87Extended{0x8000000000000000, 0xFFFF}));
  EXPECT_EQ(calc::mul(tiny, calc::from_double(0.25)), (X87Extended{0x2000000000000000, 0x0000}));
  EXPECT_EQ(calc::add(huge, huge), (X87Extended{0x8000000000000000, 0x7FFF}));
  EXPECT_EQ(calc::negate(huge), (X87Extended{0x8000000000000000, 0xFFFE}));
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// ---- Against the x87 itself ----------------------------------------------------------------

using x87_reference::to_long;
using x87_reference::X87ControlWord;

X87Extended from_long(long double v) {
  X87Extended x;
  std::memcpy(&x.significand, &v, 8);
  std::memcpy(&x.sign_exponent, reinterpret_cast<const unsigned char*>(&v) + 8, 2);
  return x;
}

// Keeps the unit's operations out of the optimiser's reach.
long double x87(Op op, long double a, long double b) {
  volatile long double va = a, vb = b;
  volatile long double r = 0;
  switch (op) {
    case Op::mul: r = va * vb; break;
    case Op::div: r = va / vb; break;
    case Op::add: r = va + vb; break;
  }
  return r;
}

double x87_store(long double v) {
  volatile long double va = v;
  volatile double r = static_cast<double>(va);
  return r;
}

X87Extended emulated(Op op, X87Extended a, X87Extended b) {
  switch (op) {
    case Op::mul: return calc::mul(a, b);
    case Op::div: return calc::div(a, b);
    case Op::add: return calc::add(a, b);
  }
  return {};
}

// Operands that reach the interesting places: any bit pattern, short significands (whose
// products and sums land on ties), runs of ones and zeros (near rounding boundaries), the
// extremes of the exponent, subnormals, infinities and NaNs.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  double next_double() {
    const std::uint64_t r = rng_();
    switch (r % 8) {
      case 0:
      case 1: return from_bits(rng_());
      case 2: return from_bits(sign() | exponent(r) | (short_significand() & mantissa_mask));
      case 3: return from_bits(sign() | exponent(r) | run_significand());
      case 4: return from_bits(sign() | (rng_() & mantissa_mask >> (rng_() % 52)));  // subnormal
      case 5:
        return from_bits(sign() | (std::uint64_t{(r >> 8) % 2 == 0 ? 0x7FEu : 0x001u} << 52) |
                         run_significand());
      case 6: return special();
      default:
        return from_bits(sign() | (std::uint64_t{1023 + (r >> 8) % 64 - 32} << 52) |
                         (rng_() & mantissa_mask));
    }
  }

  // X87Extended operands over the whole format, denormals included (no unnormals).
  X87Extended next_extended() {
    const std::uint64_t r = rng_();
    const std::uint16_t s = (r & 1) != 0 ? std::uint16_t{0x8000} : std::uint16_t{0};
    std::uint64_t sig =
        (r & 2) != 0 ? rng_() : run_significand() << 11 | (rng_() & 0x7FF) >> (rng_() % 12);
    std::uint16_t e = 0;
    switch ((r >> 2) % 6) {
      case 0: e = static_cast<std::uint16_t>(rng_() % 0x7FFF); break;
      case 1: e = static_cast<std::uint16_t>(rng_() % 70); break;           // denormal results
      case 2: e = static_cast<std::uint16_t>(0x7FFE - rng_() % 70); break;  // overflow
      case 3: e = static_cast<std::uint16_t>(0x3FFF + rng_() % 128 - 64); break;  // ordinary
      case 4: e = static_cast<std::uint16_t>(0x3FFF - 1100 + rng_() % 2200); break;
      default: return from_long(static_cast<long double>(next_double()));
    }
    if (e == 0) {
      sig &= ~(std::uint64_t{1} << 63);
    } else {
      sig |= std::uint64_t{1} << 63;
    }
    return {sig, static_cast<std::uint16_t>(s | e)};
  }

  // X87Extended NaNs, signalling and quiet, often with equal significands.
  X87Extended next_nan() {
    const std::uint64_t r = rng_();
    std::uint64_t sig = (std::uint64_t{1} << 63) | ((r & 1) != 0 ? std::uint64_t{1} << 62 : 0) |
                        ((rng_() % 4) << 3);
    if ((sig << 1) == 0) sig |= 1;  // not the infinity
    return {sig, static_cast<std::uint16_t>((r & 2) != 0 ? 0xFFFF : 0x7FFF)};
  }

 private:
  static constexpr std::uint64_t mantissa_mask = (std::uint64_t{1} << 52) - 1;
  std::uint64_t sign() { return rng_() & (std::uint64_t{1} << 63); }
  std::uint64_t exponent(std::uint64_t r) { return ((r >> 8) % 0x7FF) << 52; }
  std::uint64_t short_significand() { return (rng_() >> (rng_() % 64)) << (rng_() % 52); }
  std::uint64_t run_significand() {
    const unsigned a = static_cast<unsigned>(rng_() % 53), b = static_cast<unsigned>(rng_() % 53);
    std::uint64_t ones =
        ((std::uint64_t{1} << (a > b ? a : b)) - 1) ^ ((std::uint64_t{1} << (a > b ? b : a)) - 1);
    if ((rng_() & 1) != 0) ones = ~ones;
    return (ones ^ (rng_() % 4)) & mantissa_mask;
  }
  double special() {
    const std::uint64_t picks[] = {0,
                                   0x8000000000000000,
                                   0x7FF0000000000000,
                                   0xFFF0000000000000,
                                   0x7FF8000000000000,
                                   0xFFF8000000000000,
                                   0x7FF0000000000001,
                                   0x7FFFFFFFFFFFFFFF,
                                   0x0000000000000001,
                                   0x8010000000000000,
                                   0x7FEFFFFFFFFFFFFF,
                                   0x3FF0000000000000};
    return from_bits(picks[rng_() % (sizeof picks / sizeof picks[0])]);
  }
  std::mt19937_64 rng_;
};

constexpr int rounds = 1'000'000;

std::uint64_t hi_lo(X87Extended x) { return x.significand; }

TEST(ExtendedAgainstX87, DoubleOperands) {
  const X87ControlWord control;
  Operands operands(20261222);
  int failures = 0;
  for (int i = 0; i < rounds && failures < 10; ++i) {
    const double a = operands.next_double(), b = operands.next_double();
    for (Op op : {Op::mul, Op::div, Op::add}) {
      const long double expected =
          x87(op, static_cast<long double>(a), static_cast<long double>(b));
      const X87Extended got = emulated(op, calc::from_double(a), calc::from_double(b));
      const X87Extended want = from_long(expected);
      const double stored_want = x87_store(expected);
      // The stored forms have quick paths of their own for normal operands: held to the unit too.
      if (got != want || bits(calc::to_double(got)) != bits(stored_want) ||
          bits(stored(op, a, b)) != bits(stored_want)) {
        ++failures;
        ADD_FAILURE() << std::hex << "op " << static_cast<int>(op) << " a " << bits(a) << " b "
                      << bits(b) << " want " << want.sign_exponent << ":" << hi_lo(want) << " got "
                      << got.sign_exponent << ":" << hi_lo(got);
      }
    }
    const X87Extended loaded = calc::from_double(a);
    if (loaded != from_long(static_cast<long double>(a))) {
      ++failures;
      ADD_FAILURE() << std::hex << "load " << bits(a);
    }
  }
}

TEST(ExtendedAgainstX87, ExtendedOperandsAndStore) {
  const X87ControlWord control;
  Operands operands(7);
  int failures = 0;
  for (int i = 0; i < rounds && failures < 10; ++i) {
    const X87Extended a = operands.next_extended(), b = operands.next_extended();
    for (Op op : {Op::mul, Op::div, Op::add}) {
      const long double expected = x87(op, to_long(a), to_long(b));
      const X87Extended got = emulated(op, a, b);
      if (got != from_long(expected) || bits(calc::to_double(got)) != bits(x87_store(expected))) {
        ++failures;
        ADD_FAILURE() << std::hex << "op " << static_cast<int>(op) << " a " << a.sign_exponent
                      << ":" << a.significand << " b " << b.sign_exponent << ":" << b.significand;
      }
    }
    if (bits(calc::to_double(a)) != bits(x87_store(to_long(a)))) {
      ++failures;
      ADD_FAILURE() << std::hex << "store " << a.sign_exponent << ":" << a.significand;
    }
  }
}

TEST(ExtendedAgainstX87, PowersOfTenWithDoubles) {
  const X87ControlWord control;
  Operands operands(365);
  int failures = 0;
  for (int i = 0; i < rounds && failures < 10; ++i) {
    const X87Extended p =
        calc::pow10_extended(static_cast<std::int32_t>(static_cast<unsigned>(i) % 309));
    const X87Extended x = calc::from_double(operands.next_double());
    const X87Extended products[] = {calc::mul(p, x), calc::div(x, p)};
    const long double expected[] = {x87(Op::mul, to_long(p), to_long(x)),
                                    x87(Op::div, to_long(x), to_long(p))};
    for (int k = 0; k < 2; ++k) {
      if (products[k] != from_long(expected[k]) ||
          bits(calc::to_double(products[k])) != bits(x87_store(expected[k]))) {
        ++failures;
        ADD_FAILURE() << std::hex << k << " " << i % 309 << " " << x.sign_exponent << ":"
                      << x.significand;
      }
    }
  }
}

// Quotients whose long division by 32-bit digits needs its corrections: divisors whose upper
// half is small against the lower one (each digit's estimate then too large by one or two),
// dividends next to the divisor and to its multiples, exact quotients, and every sign and
// exponent range, denormal and overflowing results included.
TEST(ExtendedAgainstX87, DivisionDigitCorrections) {
  const X87ControlWord control;
  static constexpr std::uint64_t kDivisors[] = {
      0x8000000000000000, 0x8000000000000001, 0x80000000FFFFFFFF, 0x8000000100000000,
      0x80000001FFFFFFFF, 0xFFFFFFFF00000000, 0xFFFFFFFF00000001, 0xFFFFFFFFFFFFFFFF,
      0xC000000000000000, 0xAAAAAAAAAAAAAAAB, 0x8000000080000000, 0xFFFFFFFE00000001};
  std::mt19937_64 random(2026);
  const std::uint16_t exponents[][2] = {{0x3FFF, 0x3FFF}, {0x3FFF, 0x4005}, {0x0001, 0x3FFF},
                                        {0x003F, 0x4000}, {0x7FFE, 0x3FFE}, {0x3FC0, 0x7F00}};
  int failures = 0;
  for (std::uint64_t d : kDivisors) {
    const std::uint64_t r = random() | 0x8000000000000000;
    const std::uint64_t dividends[] = {d,
                                       d - 1,
                                       d + 1,
                                       0x8000000000000000,
                                       0xFFFFFFFFFFFFFFFF,
                                       d << 32 | d >> 32 | 0x8000000000000000,
                                       (d >> 1) * 3 | 0x8000000000000000,
                                       d - (d >> 32),
                                       r,
                                       r ^ 1};
    for (std::uint64_t n : dividends) {
      if ((n >> 63) == 0) continue;
      for (const auto& e : exponents) {
        for (unsigned signs = 0; signs < 4; ++signs) {
          const X87Extended a{n, static_cast<std::uint16_t>(e[0] | ((signs & 1) << 15))};
          const X87Extended b{d, static_cast<std::uint16_t>(e[1] | ((signs & 2) << 14))};
          const long double expected = x87(Op::div, to_long(a), to_long(b));
          if (calc::div(a, b) != from_long(expected) ||
              bits(calc::to_double(calc::div(a, b))) != bits(x87_store(expected))) {
            if (++failures > 10) return;
            ADD_FAILURE() << std::hex << a.sign_exponent << ":" << n << " / " << b.sign_exponent
                          << ":" << d;
          }
        }
      }
    }
  }
}

// The divisors the window uses, 100 and 365 (and 10^2 as the rounding's extended scale), take a
// division by their reciprocals on 64-bit hosts: held to the unit on dividends of every kind,
// exact multiples of the divisor (remainder 0) and their neighbours one unit away (the
// reciprocal's two corrections), in the extended operations and the stored ones.
TEST(ExtendedAgainstX87, TheWindowsDivisors) {
  const X87ControlWord control;
  Operands operands(100365);
  std::mt19937_64 random(365);
  const X87Extended divisors[] = {calc::from_double(100.0), calc::from_double(365.0),
                                  calc::from_double(-365.0), calc::pow10_extended(2)};
  int failures = 0;
  for (int i = 0; i < rounds && failures < 10; ++i) {
    const X87Extended d = divisors[static_cast<unsigned>(i) % std::size(divisors)];
    X87Extended a{};
    switch (i / 4 % 4) {
      case 0: a = operands.next_extended(); break;
      case 1: a = calc::from_double(operands.next_double()); break;
      default: {
        // A multiple of the divisor's odd part (25 or 365), or one unit either side of it.
        const std::uint64_t odd = d.significand >> std::countr_zero(d.significand);
        const std::uint64_t q = random() >> (std::bit_width(odd) + random() % 56) | 1;
        const std::uint64_t multiple = odd * q;  // below 2^64
        const std::uint64_t n = multiple << std::countl_zero(multiple);
        const std::uint64_t offset = static_cast<std::uint64_t>(i / 16 % 3) - 1;  // -1, 0, 1
        a = {(n + offset) | (std::uint64_t{1} << 63),
             static_cast<std::uint16_t>(0x3FFF + random() % 64 - 32)};
        break;
      }
    }
    const long double expected = x87(Op::div, to_long(a), to_long(d));
    const X87Extended got = calc::div(a, d);
    bool same =
        got == from_long(expected) && bits(calc::to_double(got)) == bits(x87_store(expected));
    const double a_double = calc::to_double(a);
    const double d_double = calc::to_double(d);
    const long double from_doubles =
        x87(Op::div, static_cast<long double>(a_double), static_cast<long double>(d_double));
    same = same && bits(calc::div_stored(a_double, d_double)) == bits(x87_store(from_doubles));
    if (!same) {
      ++failures;
      ADD_FAILURE() << std::hex << a.sign_exponent << ":" << a.significand << " / "
                    << d.sign_exponent << ":" << d.significand;
    }
  }
}

TEST(ExtendedAgainstX87, NaNOperands) {
  const X87ControlWord control;
  Operands operands(1);
  for (int i = 0; i < 20000; ++i) {
    const X87Extended a = operands.next_nan();
    const X87Extended b = (i % 3 == 0) ? operands.next_extended() : operands.next_nan();
    for (Op op : {Op::mul, Op::div, Op::add}) {
      for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        const long double expected = x87(op, to_long(x), to_long(y));
        ASSERT_EQ(emulated(op, x, y), from_long(expected))
            << std::hex << static_cast<int>(op) << " " << x.sign_exponent << ":" << x.significand
            << " " << y.sign_exponent << ":" << y.significand;
        ASSERT_EQ(bits(calc::to_double(emulated(op, x, y))), bits(x87_store(expected)));
      }
    }
  }
}
#endif

}  // namespace
