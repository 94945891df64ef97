// Helpers shared by the numeric tests.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <ostream>
#include <string>

#include "numeric/extended.h"
#include "numeric/float_flags.h"
#include "numeric/read_real.h"
#include "numeric/run_error.h"

// The value ReadReal gives for a typed answer.
inline extended Typed(const std::string& text) {
  StringStream in(text);
  extended value = -1;
  EXPECT_EQ(ReadReal(in, value), 0) << "typed: " << text;
  return value;
}

// The place the tests hand to the operations that can stop: one no statement
// of the program has.
constexpr StopPlace kTestPlace{0x00FF, 0x1234};

// The run-time error code that fn stops with, or 0 when it returns.
template <class Fn>
int StopCode(Fn fn) {
  try {
    fn();
  } catch (const RunError& e) {
    return e.code;
  }
  return 0;
}

// The format's limits, from their bits: the same on every machine, whatever
// its long double.
const extended kLargest = FromBits({0xFFFFFFFFFFFFFFFFu, 0x7FFE});
const extended kSmallestNormal = FromBits({0x8000000000000000u, 0x0001});
const extended kSmallestDenormal = FromBits({1, 0});
const extended kInfinity = FromBits({0x8000000000000000u, 0x7FFF});
const extended kQuietNaN = FromBits({0xC000000000000000u, 0x7FFF});

inline bool SignBit(extended x) { return BitsOf(x).Negative(); }
inline bool IsInfinite(extended x) {
  const ExtendedBits bits = BitsOf(x);
  return bits.BiasedExponent() == 0x7FFF && bits.significand == 0x8000000000000000u;
}
inline extended Abs(extended x) {
  using std::fabs;
  return fabs(x);
}
inline extended Rint(extended x) {
  using std::rint;
  return rint(x);
}

// The floating-point flags of the run's arithmetic (FE_ bits): the
// hardware's, or the program's own type's word.
inline int RaisedFlags() {
#if QUORVAN_SOFT_EXTENDED
  return SoftFloatFlags();
#else
  return std::fetestexcept(kIeeeFlags);
#endif
}
inline void RaiseFlags(int flags) {
#if QUORVAN_SOFT_EXTENDED
  RaiseSoftFloatFlags(flags);
#else
  std::feraiseexcept(flags);
#endif
}

#if QUORVAN_SOFT_EXTENDED
// Failure messages show the value, not its bytes.
inline void PrintTo(const SoftExtended& x, std::ostream* os) { *os << static_cast<double>(x); }
#endif
