// Number text: an extended as fixed-point text, and the power-of-ten scaling
// that the text conversions share.
//
//   FixedText(0.0005L, 1, 3) == "0.001"    FixedText(-0.4L, 1, 0) == "-0"
//   FixedText(1e36L, 1, 2)   == " 1.00000000000000000E+0036"
//
// The value is first rounded to 18 significant decimal digits, then to d
// decimals with halves away from zero; d is at most 18 (more count as 18).
// Texts shorter than w get blanks on the left.  Never fails.
#pragma once

#include <cstdint>

#include "numeric/extended.h"
#include "numeric/short_text.h"

ShortText FixedText(extended x, std::int16_t width, std::int16_t decimals);
