// The exponential of the plain formulas that F is set beside: the C
// library's expl for the x87 type.  The software type has no exponential in
// the C library, so there the plain formulas take the program's own Exp and
// differ from F by its checks alone; the benchmarks of expl itself are left
// out of that build.
#pragma once

#include <cmath>

#include "numeric/exponential.h"
#include "numeric/extended.h"

#if QUORVAN_SOFT_EXTENDED
inline extended PlainExp(extended u) { return Exp(u); }
#else
inline extended PlainExp(extended u) { return std::exp(u); }
#endif
