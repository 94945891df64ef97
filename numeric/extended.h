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
#include <cstring>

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

#if QUORVAN_SOFT_EXTENDED

inline ExtendedBits BitsOf(extended x) { return {x.Significand(), x.SignExponent()}; }
inline extended FromBits(ExtendedBits bits) {
  return SoftExtended::FromParts(bits.significand, bits.signExponent);
}

#else

// The x87 format keeps its 10 bytes at the start of the long double's
// storage: the significand, then the sign-and-exponent word (little-endian).
// Inline, and built through one 16-byte image, so that the exponential's hot
// path neither calls out nor stalls on a store of two parts read as one.
inline ExtendedBits BitsOf(extended x) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return bits;
}
inline extended FromBits(ExtendedBits bits) {
  const unsigned __int128 raw = bits.significand | static_cast<unsigned __int128>(bits.signExponent)
                                                       << 64;
  extended x;
  std::memcpy(&x, &raw, 10);
  return x;
}

#endif
