// One operation of the 80-bit format done twice, by the x87 (long double,
// the flags of <cfenv>) and by SoftExtended (its own flags), for the checks
// that the two agree bit for bit and flag for flag.  x86-64 only.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/extended.h"

enum class SoftOp {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kEqual,  // the comparisons give 1 or 0 in Outcome::other
  kLess,
  kLessEqual,
  kGreater,
  kRint,
  kFromDouble,  // a's significand as the bits of a double
  kFromFloat,   // its low 32 bits as the bits of a float
  kFromInt64,   // a's significand as a signed integer
  kFromInt32,   // its low 32 bits
  kToInt32,     // truncated, for values in range; Outcome::other
  kToInt64,
  kToUInt64,
  kToDouble,  // bits only: no operation of the program
  kCount,
};

struct Outcome {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::uint64_t other = 0;
  int flags = 0;  // FE_ bits
  bool operator==(const Outcome&) const = default;
};

// Whether op is defined for these operands (a cast to an integer only in
// range, where C defines it).
bool SoftOpApplies(SoftOp op, ExtendedBits a);
Outcome OnHardware(SoftOp op, ExtendedBits a, ExtendedBits b);
Outcome OnSoft(SoftOp op, ExtendedBits a, ExtendedBits b);
// "add 3FFF:8000000000000000 4000:C000000000000000: x87 ... soft ..."
std::string DescribeMismatch(SoftOp op, ExtendedBits a, ExtendedBits b);
