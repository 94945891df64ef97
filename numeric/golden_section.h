// GoldenSection: the minimum of a function of one variable on [a, b], by
// narrowing the interval with the ratio R = 0.618034 until the step length
// falls to eps.
//
//   extended xmin = GoldenSection(1, 10, 0.002L, F);  // about 3.5322315
//
// It returns the point it evaluated last (not the better of the last two).
// It calls g 2 + n times for n narrowing steps.  When no step runs (the
// interval is already no longer than eps / R, or given backwards) it returns
// the better of its two inner points.  A zero or negative eps ends once the
// step can shrink no further (d * R == d), so every call ends.
#pragma once

#include "numeric/extended.h"

using RealFunction = extended (*)(extended);

// The search ratio: the extended nearest to the decimal 0.618034.
extern const extended kGoldenRatio;

extended GoldenSection(extended a, extended b, extended eps, RealFunction g);
