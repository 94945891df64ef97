// F, the function the run minimises: F(x) = (27 - 18x + 2x^2) * e^(-x/3).
#pragma once

#include "numeric/extended.h"

// Evaluated in the order the program has always used, each step rounded to
// extended.  Stops the run with 205 where the value overflows (x below about
// -34005; below about -34069.6 e^(-x/3) itself overflows) and with the
// matching code for any other trap; a large positive x only underflows and
// gives 0 or a denormal, until 2x^2 itself overflows (205).
extended F(extended x);

// The argument of the latest call of F: where it overflowed, after a stop
// in F, for the stop's words.
extended LastArgumentOfF();
