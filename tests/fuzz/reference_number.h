// A slow, independent reading of the number syntax, to check ReadReal against:
// the grammar written out on its own, and exact rational arithmetic for the
// value.  The same arithmetic measures a fixed-point text against its value.
//
//   [+|-] digits [. digits] [(E|e) [+|-] (digits | $hexdigits)]
//
// with at least one digit or the point before the exponent, and an exponent
// of at most 4998 in magnitude.
#pragma once

#include <string>
#include <string_view>

#include "numeric/extended.h"

struct DecimalToken {
  bool number = false;  // the whole token is one number of the syntax
  bool negative = false;
  std::string digits;  // all digits before the exponent, leading zeros dropped
  long k = 0;          // exponent minus the count of digits after the point
};

DecimalToken ParseDecimal(std::string_view token);

// The extended nearest to the token's value, ties to even, with the token's
// sign also on zero.  Only for at most 19 digits and |k| <= 27.
extended NearestExtended(const DecimalToken& token);

// For a fixed-point text "[-]digits[.digits]" of x, exactly: the sign of
// |text| - |x|, and whether |text - x| is at most half a unit of the text's
// last decimal (with halfUnit) plus quarters / 4 * 10^p.
int CompareMagnitude(std::string_view fixed, extended x);
bool WithinDistance(std::string_view fixed, extended x, bool halfUnit, int p, int quarters);

// Bit-for-bit equality of the 10 bytes, so that -0 and +0 differ.
bool SameExtended(extended a, extended b);
// The 10 bytes as hexadecimal, for messages.
std::string HexOf(extended x);
