#include "numeric/objective.h"

#include "numeric/exponential.h"
#include "numeric/float_check.h"

namespace {
// The constants are single reals; all four are exact.
const float k18 = 18.0f;
const float k27 = 27.0f;
const float k2 = 2.0f;
const float k3 = 3.0f;

// Where F's two checks stop.
constexpr StopPlace kTermsChecked{kUnitObjective, 0x001A};
constexpr StopPlace kProductChecked{kUnitObjective, 0x0022};

// F's steps.  Checked adds the two checks.
template <bool Checked>
extended Steps(extended x) {
  if constexpr (Checked) ClearFloatFlags();
  KeepFloat(x);
  extended t1 = x * k18;
  extended t2 = k27 - t1;
  extended t3 = x * k2;
  extended t4 = t3 * x;
  if constexpr (Checked) KeepFloat(t2);
  if constexpr (Checked) KeepFloat(t4);
  // The polynomial's terms can only overflow; checked before they meet, so
  // that infinity minus infinity does not turn an overflow into 207.
  if constexpr (Checked) CheckFloatFlags(kTermsChecked);
  extended p = t2 + t4;
  extended u = -x / k3;
  // For large x the exponential underflows to a denormal or 0 and F with it;
  // for large negative x it overflows and the check stops with 205.
  extended e = Exp(u);
  extended result = p * e;
  KeepFloat(result);
  if constexpr (Checked) CheckFloatFlags(kProductChecked);
  return result;
}
}  // namespace

// One look at the flags per value.  Only when a trapped flag is up does F go
// back and take the steps again with the checks, which find the flag's check,
// stop at its place with its code, or pass if the flag was left from before.
extended lastArgument = 0;

extended F(extended x) {
  lastArgument = x;
  const extended result = Steps<false>(x);
  if (!FloatTrapPending()) return result;
  return Steps<true>(x);
}

extended LastArgumentOfF() { return lastArgument; }
