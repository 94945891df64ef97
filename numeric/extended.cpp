#include "numeric/extended.h"

#include <cfloat>
#include <cstring>

#if LDBL_MANT_DIG == 113
// The page build's long double is the IEEE quad: same exponent bias, a
// hidden leading bit and 112 fraction bits, of which the top 63 are kept.
ExtendedBits BitsOf(extended x) {
  std::uint64_t word[2];
  std::memcpy(word, &x, sizeof word);
  const auto signExponent = static_cast<std::uint16_t>(word[1] >> 48);
  const std::uint64_t fraction = (word[1] << 16) >> 1 | word[0] >> 49;  // 63 bits
  const bool normal = (signExponent & 0x7FFF) != 0;
  return {(normal ? 1ULL << 63 : 0) | fraction, signExponent};
}

extended FromBits(ExtendedBits bits) {
  std::uint64_t word[2];
  const std::uint64_t fraction = bits.significand << 1;  // the explicit bit dropped
  word[0] = fraction << 48;
  word[1] = static_cast<std::uint64_t>(bits.signExponent) << 48 | fraction >> 16;
  extended x;
  std::memcpy(&x, word, sizeof word);
  return x;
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
