// DecimalPlaces: how many decimals a number gets.  It counts how often 1
// must be divided by 10 before the quotient is at or below x; the run applies
// it to Eps, so every number it shows has as many decimals as Eps asks for.
//
//   DecimalPlaces(0.002L) == 3;   DecimalPlaces(1) == 0;   DecimalPlaces(0) == 87
//
// The count is modulo 256.  For zero and for negative values the quotients
// underflow to zero after 4951 divisions and the count ends there (87).
#pragma once

#include <cstdint>

#include "numeric/extended.h"

std::uint8_t DecimalPlaces(extended x);
