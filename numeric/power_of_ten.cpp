/*
 * Scales an extended by a power of ten composed from two tables, one for the exponent's lowest
 * three bits and one for its higher bits. The quiet variant wraps the raw one in QuietFloat.
 */
#include "numeric/power_of_ten.h"

#include "numeric/float_check.h"

namespace {

// The extended values nearest to 10^(8 * 2^j), j = 0..9; the first two are exact.
const extended kPowers[10] = {
    0xBEBC200000000000p-37L,     // 10^8
    0x8E1BC9BF04000000p-10L,     // 10^16
    0x9DC5ADA82B70B59Ep+43L,     // 10^32
    0xC2781F49FFCFA6D5p+149L,    // 10^64
    0x93BA47C980E98CE0p+362L,    // 10^128
    0xAA7EEBFB9DF9DE8Ep+787L,    // 10^256
    0xE319A0AEA60E91C7p+1637L,   // 10^512
    0xC976758681750C17p+3338L,   // 10^1024
    0x9E8B3B5DC53D5DE5p+6740L,   // 10^2048
    0xC46052028A20979Bp+13543L,  // 10^4096
};

const extended kSmallPowers[8] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};

}  // namespace

extended ScaleByPowerOfTenRaw(extended v, std::int16_t k) {
  KeepFloat(v);
  int n = k;
  // 10^4998 would not fit an extended, so 10^4096 is applied to v first, leaving 902.
  if (n > 4096) {
    v = v * kPowers[9];
    n -= 4096;
  } else if (n < -4096) {
    v = v / kPowers[9];
    n += 4096;
  }
  if (n == 0) return v;
  const bool up = n > 0;
  if (!up) n = -n;
  extended p = kSmallPowers[n % 8];
  // For n = 27, 27 % 8 = 3 and 27 / 8 = 3 (bits 0 and 1): 10^3 * 10^8 * 10^16.
  const int high = n / 8;
  for (int j = 0; j < 10; ++j) {
    if (high & (1 << j)) p = p * kPowers[j];
  }
  // Dividing avoids a rounded reciprocal.
  extended result = up ? v * p : v / p;
  KeepFloat(result);
  return result;
}

extended ScaleByPowerOfTen(extended v, std::int16_t k) {
  QuietFloat quiet;
  return ScaleByPowerOfTenRaw(v, k);
}
