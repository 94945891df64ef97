#include "numeric/golden_section.h"

#include "numeric/float_check.h"

// 0.618034 rounded to 64 bits, as bits: exact in any long double.
const extended kGoldenRatio = 0x9E3779E9D0E991FFp-64L;

namespace {
constexpr StopPlace kIntervalChecked{kUnitSearch, 0x000E};
}  // namespace

extended GoldenSection(extended a, extended b, extended eps, RealFunction g) {
  ClearFloatFlags();
  KeepFloat(a);
  KeepFloat(b);
  // d: the step; x1 lies d above a, x2 d below b.  Each narrowing shrinks it
  // by the ratio.
  extended d = (b - a) * kGoldenRatio;
  KeepFloat(d);
  CheckFloatFlags(kIntervalChecked);  // b - a beyond the range: 205

  extended x1 = a + d;  // the right inner point, y1 = g(x1)
  extended y1 = g(x1);
  extended x2 = b - d;  // the left inner point, y2 = g(x2)
  extended y2 = g(x2);
  extended xn = 0;  // the newest point evaluated: the result
  bool stepped = false;

  while (!(eps >= d)) {
    extended next = d * kGoldenRatio;
    // With eps at or below zero the test never turns; stop once d is as
    // small as it can get.
    if (next == d) break;
    d = next;
    if (y2 > y1) {  // the left value is higher: drop the left part
      xn = x2 + d;
      x2 = x1;
      y2 = y1;
      y1 = g(xn);
      x1 = xn;
    } else {  // drop the right part; a tie comes here
      xn = x1 - d;
      x1 = x2;
      y1 = y2;
      y2 = g(xn);
      x2 = xn;
    }
    stepped = true;
  }

  if (stepped) return xn;
  // No step ran, so there is no newest point: take the better inner one.
  return y2 <= y1 ? x2 : x1;
}
