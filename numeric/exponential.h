// Exp: the natural exponential of an extended, correctly rounded.
//
// The program's own, in integer arithmetic, so that F gives the same bits
// on every CPU and with every C library.
#pragma once

#include "numeric/extended.h"

// e^u rounded to nearest, ties to even, to the 64-bit significand.  Below the
// normal range the result is the correctly rounded denormal, or 0.  Above it
// the result is infinity, made by an overflowing product so that the
// overflow flag goes up as after any other overflow.  NaN gives NaN, -inf 0
// and +inf infinity.
extended Exp(extended u);

// Whether Exp decides e^u without its careful evaluation: true for all but
// the arguments whose e^u lies very close to a half of the last place, the
// denormal results and the edge of overflow.  For measuring how often the
// careful path is taken.
bool ExpDecidesQuickly(extended u);
