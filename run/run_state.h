// The run state: the answers and the result, owned by the run driver and
// each written once.
#pragma once

#include "numeric/extended.h"

extern extended Eps;   // admissible error, as typed (first answer)
extern extended A;     // left end of the interval, as typed
extern extended B;     // right end of the interval, as typed
extern extended XMin;  // abscissa of the minimum found
