// real6: the plot's 6-byte real, and the numbers the plot draws.
//
// Byte 0 is the exponent biased by 129 (0 means zero), bytes 1-5 a 39-bit
// fraction with the sign in the top bit of byte 5.  No infinities, NaNs or
// denormals.  The axes scale and every label on the graph pass through it:
//
//   real6 scale = ExtendedToReal6(0.05L);            // 7C CD CC CC CC 4C
//   ShortText t = RealText(Real6Multiply(Real6FromInt(63), scale), 1, 2);  // "3.15"
#pragma once

#include <array>
#include <cstdint>

#include "numeric/extended.h"
#include "numeric/run_error.h"
#include "numeric/short_text.h"

struct real6 {
  std::array<std::uint8_t, 6> bytes{};  // all zero: the value 0
};

// The stops (205, 200) are raised at the caller's statement.
extended Real6ToExtended(real6 r);  // exact
// Halves away from zero; 205 when too large.
real6 ExtendedToReal6(extended x, StopPlace where);
real6 Real6FromInt(std::int32_t n);  // exact
// 205 on overflow, 0 on underflow.
real6 Real6Multiply(real6 a, real6 b, StopPlace where);
// 200 for b = 0; as the product otherwise.
real6 Real6Divide(real6 a, real6 b, StopPlace where);
real6 Real6Negate(real6 a);
int Real6Compare(real6 a, real6 b);  // -1, 0 or 1; two zeros are equal

// The real6 variant of the decimals rule: the loop of DecimalPlaces in real6
// arithmetic.  The scale 0.05 gives 2.  Zero and negative values end when the
// quotient underflows to zero.
std::uint8_t DecimalPlaces(real6 x);

// FixedText of the value, cut to 255 characters.
ShortText RealText(real6 x, std::uint8_t width, std::uint8_t decimals);
