// The extended format in MPFR: precision 64, the 80-bit exponent range with
// gradual underflow, round to nearest even.  A reference for the numeric
// tests and the tool that prints their tables, independent of the program's
// arithmetic: values cross over as bit patterns, never as long doubles.
#pragma once

#include <mpfr.h>
#include <stdint.h>  // before mpfr.h, for its intmax_t functions

#include <cstdint>

#include "numeric/extended.h"

// Inside a scope of this, MPFR's exponent range is the 80-bit format's:
// 2^-16445 (the smallest denormal) to just below 2^16384.
class ExtendedRange {
 public:
  ExtendedRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
  }
  ~ExtendedRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  ExtendedRange(const ExtendedRange&) = delete;
  ExtendedRange& operator=(const ExtendedRange&) = delete;

 private:
  mpfr_exp_t emin_, emax_;
};

// A finite or infinite extended into x (exactly, whatever x's precision).
inline void SetFromBits(mpfr_t x, ExtendedBits bits) {
  const int exponent = bits.BiasedExponent();
  if (exponent == 0x7FFF) {
    mpfr_set_inf(x, bits.Negative() ? -1 : 1);
    return;
  }
  const long scale = (exponent == 0 ? 1 : exponent) - 16383 - 63;
  mpfr_set_uj_2exp(x, bits.significand, scale, MPFR_RNDN);
  if (bits.Negative()) mpfr_neg(x, x, MPFR_RNDN);
}

// x, which must be an extended already (64 bits, in range, subnormalized).
inline ExtendedBits BitsOfMpfr(const mpfr_t x) {
  const std::uint16_t sign = mpfr_signbit(x) ? 0x8000 : 0;
  if (mpfr_inf_p(x)) return {std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
  if (mpfr_zero_p(x)) return {0, sign};
  mpfr_t magnitude;
  mpfr_init2(magnitude, mpfr_get_prec(x));
  mpfr_abs(magnitude, x, MPFR_RNDN);
  long biased = mpfr_get_exp(x) - 1 + 16383;  // x = f 2^exp, 1/2 <= f < 1
  if (biased < 1) biased = 0;
  // The significand is |x| / 2^(biased - 16383 - 63), denormals at biased 1.
  mpfr_mul_2si(magnitude, magnitude, -((biased == 0 ? 1 : biased) - 16383 - 63), MPFR_RNDN);
  const std::uint64_t significand = mpfr_get_uj(magnitude, MPFR_RNDN);
  mpfr_clear(magnitude);
  return {significand, static_cast<std::uint16_t>(sign | biased)};
}

// x, made at precision 64 with the given ternary value, rounded on to the
// extended format (range, denormals).  Returns whether it overflowed.
inline bool RoundToExtended(mpfr_t x, int ternary) {
  mpfr_subnormalize(x, mpfr_check_range(x, ternary, MPFR_RNDN), MPFR_RNDN);
  return mpfr_inf_p(x) != 0;
}

struct ReferenceValue {
  ExtendedBits bits;
  bool overflow;
};

// e^u rounded correctly to the extended format.
inline ReferenceValue ReferenceExp(ExtendedBits u) {
  ExtendedRange range;
  mpfr_t x, y;
  mpfr_init2(x, 64);
  mpfr_init2(y, 64);
  SetFromBits(x, u);
  mpfr_clear_flags();
  const bool overflow = RoundToExtended(y, mpfr_exp(y, x, MPFR_RNDN));
  const ReferenceValue value{BitsOfMpfr(y), overflow};
  mpfr_clear(x);
  mpfr_clear(y);
  return value;
}

inline bool SameBits(ExtendedBits a, ExtendedBits b) {
  return a.significand == b.significand && a.signExponent == b.signExponent;
}
