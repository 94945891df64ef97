#include "numeric/objective.h"

#include <cmath>

#include "numeric/float_check.h"

namespace {
// The constants are single reals; all four are exact.
const float k18 = 18.0f;
const float k27 = 27.0f;
const float k2 = 2.0f;
const float k3 = 3.0f;
}  // namespace

extended F(extended x) {
  ClearFloatFlags();
  KeepFloat(x);
  extended t1 = x * k18;
  extended t2 = k27 - t1;
  extended t3 = x * k2;
  extended t4 = t3 * x;
  KeepFloat(t2);
  KeepFloat(t4);
  // The polynomial's terms can only overflow; checked before they meet, so
  // that infinity minus infinity does not turn an overflow into 207.
  CheckFloatFlags();
  extended p = t2 + t4;
  extended u = -x / k3;
  // For large x the exponential underflows to a denormal or 0 and F with it;
  // for large negative x it overflows and the check stops with 205.
  using std::exp;  // extended's own where it is the program's type
  extended e = exp(u);
  extended result = p * e;
  KeepFloat(result);
  CheckFloatFlags();
  return result;
}
