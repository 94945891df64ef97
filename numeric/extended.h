// extended: the run's number type, the x87 80-bit real (64-bit significand,
// explicit leading bit, 15-bit exponent biased by 16383).
//
// Every value of the run (A, B, Eps, XMin, every value of F) is an extended.
// Arithmetic rounds to nearest, ties to even.  On x86-64 it is the
// hardware's long double; elsewhere, or with QUORVAN_SOFT_EXTENDED, the
// program's own SoftExtended with the same bits, flags and layout.
#pragma once

#include <cfloat>
#include <cstdint>

#if QUORVAN_SOFT_EXTENDED
#include "numeric/soft_extended.h"
using extended = SoftExtended;
#else
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double is not the x87 80-bit real here: build with QUORVAN_SOFT_EXTENDED");
using extended = long double;
#endif

// The 10-byte image of an extended: significand (bit 63 explicit) and the
// 16-bit sign-and-exponent word.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signExponent;  // bit 15 sign, bits 0-14 biased exponent

  int BiasedExponent() const { return signExponent & 0x7FFF; }
  bool Negative() const { return (signExponent & 0x8000) != 0; }
};

ExtendedBits BitsOf(extended x);
extended FromBits(ExtendedBits bits);
