#include "numeric/extended.h"

#include <cstring>

#if QUORVAN_SOFT_EXTENDED

ExtendedBits BitsOf(extended x) { return {x.Significand(), x.SignExponent()}; }

extended FromBits(ExtendedBits bits) {
  return SoftExtended::FromParts(bits.significand, bits.signExponent);
}

#else

// The x87 format keeps its 10 bytes at the start of the long double's storage:
// the significand first, then the sign-and-exponent word (little-endian).
ExtendedBits BitsOf(extended x) {
  unsigned char raw[sizeof(extended)];
  std::memcpy(raw, &x, sizeof raw);
  ExtendedBits bits;
  std::memcpy(&bits.significand, raw, 8);
  std::memcpy(&bits.signExponent, raw + 8, 2);
  return bits;
}

extended FromBits(ExtendedBits bits) {
  unsigned char raw[sizeof(extended)] = {};
  std::memcpy(raw, &bits.significand, 8);
  std::memcpy(raw + 8, &bits.signExponent, 2);
  extended x;
  std::memcpy(&x, raw, sizeof raw);
  return x;
}

#endif
