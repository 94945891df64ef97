// A stopgap until the program's own exponential arrives: the C library's
// long double exponential, rounded once to SoftExtended.  On x86-64 that is
// the hardware build's own value; on a quad it is the quad's value rounded.
#include <cmath>

#include "numeric/soft_extended.h"

SoftExtended exp(SoftExtended x) {
  const long double wide = static_cast<long double>(x);
  const SoftExtended result(std::exp(wide));  // rounds once where long double is a quad
  if (std::isnan(wide)) {
    if (!(x.Significand() & 0x4000000000000000u)) RaiseSoftFloatFlags(FE_INVALID);
    return SoftExtended::FromParts(x.Significand() | 0x4000000000000000u, x.SignExponent());
  }
  if (std::isinf(wide) || wide == 0) return result;  // exact: inf, 0 or 1
  const int biased = result.SignExponent() & 0x7FFF;
  if (biased == 0x7FFF) {
    RaiseSoftFloatFlags(FE_OVERFLOW | FE_INEXACT);
  } else if (biased == 0) {
    RaiseSoftFloatFlags(FE_UNDERFLOW | FE_INEXACT);
  } else {
    RaiseSoftFloatFlags(FE_INEXACT);
  }
  return result;
}
