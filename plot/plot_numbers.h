// The plot's scale: 0.05 function units per pixel, the same on both axes.
//
// The curve and the marker divide by the extended nearest to 0.05; the axes
// multiply their tick distances by the real6 nearest to 0.05.  The two differ
// in their last bits, which is why each keeps its own constant.
#pragma once

#include "numeric/extended.h"
#include "numeric/real6.h"

// Exponent 3FFA, significand CCCCCCCCCCCCCCCD: about 6.8e-22 above 0.05.
constexpr extended PixelUnit = 0xCCCCCCCCCCCCCCCDp-68L;

// Bytes 7C CD CC CC CC 4C: about 1.14e-14 above 0.05.
constexpr real6 PixelUnitReal6{{0x7C, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}};
