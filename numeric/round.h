// RoundToInt: a real to the nearest 32-bit integer, halves to even
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).  Outside the 32-bit range it stops the
// run with 207, an invalid floating-point operation.
#pragma once

#include <cstdint>

#include "numeric/extended.h"
#include "numeric/run_error.h"

std::int32_t RoundToInt(extended x, StopPlace where);
