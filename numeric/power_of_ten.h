// Scaling by powers of ten, for the number texts.
#pragma once

#include <cstdint>

#include "numeric/extended.h"

// v * 10^k with at most a few rounded steps; exact powers up to 10^27, so for
// |k| <= 27 the result is correctly rounded.  Runs with traps off: the
// caller's flags are left as they were.
extended ScaleByPowerOfTen(extended v, std::int16_t k);

// The same without its own flag handling: the flags it raises stay for the
// caller to see (ReadReal turns an overflow into a malformed number).
extended ScaleByPowerOfTenRaw(extended v, std::int16_t k);
