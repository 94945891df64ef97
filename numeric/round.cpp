#include "numeric/round.h"

#include <cmath>

#include "numeric/run_error.h"

std::int32_t RoundToInt(extended x, StopPlace where) {
  using std::rint;             // or extended's own
  const extended r = rint(x);  // to nearest, halves to even
  // Also false for a NaN.
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) RaiseRunError(kInvalidFloatOperation, where);
  return static_cast<std::int32_t>(r);
}
