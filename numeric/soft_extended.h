// SoftExtended: the 80-bit extended real of the x87, computed with integers.
//
// Where long double is something else (aarch64 and wasm32 have a 128-bit
// quad), `extended` is this type, so that every result of the run has the
// same bits on every CPU.  It keeps the x87's 10-byte image:
//
//   significand      64 bits, the integer bit (bit 63) explicit
//   signExponent     bit 15 the sign, bits 0-14 the exponent biased by 16383
//
//   exponent 0       zero (significand 0) or a denormal: sig * 2^-16445
//   1 to 7FFE        sig * 2^(exponent - 16383 - 63), with bit 63 set
//   7FFF             infinity (sig 8000000000000000) or a NaN (bit 62 set:
//                    quiet); the x87's default NaN is -nan C000000000000000
//
// Each operation works out the exact result in wide integers (bits shifted
// out are kept as one sticky bit) and rounds once, to nearest with ties to
// even, at bit 63 of the significand, or lower where the result is a
// denormal.  As the x87 with every exception masked, nothing traps: an
// operation sets flags, the FE_ bits of <cfenv>, in a word of its own
// (per thread, as the hardware's):
//
//   FE_INVALID    inf - inf, 0 * inf, 0 / 0, inf / inf, a signalling NaN,
//                 an ordered comparison with a NaN, an integer out of range,
//                 and the x87's unsupported encodings (an exponent without
//                 its integer bit); the result is the default NaN
//   FE_DIVBYZERO  a finite non-zero value divided by zero: infinity
//   FE_OVERFLOW   a rounded result beyond the largest finite value: infinity
//   FE_UNDERFLOW  a result that is inexact and, rounded to 64 bits with no
//                 lower bound on the exponent, below 2^-16382 (the x87
//                 detects tininess after rounding)
//   FE_INEXACT    the rounded result differs from the exact one
//
// A NaN operand gives that NaN made quiet; of two NaNs the one with the
// larger significand wins (on a tie the positive one), a quiet one over a
// signalling one.  Conversions from float, double and integers of up to 64
// bits are exact or rounded once; from long double exact where it is the
// x87 format, else rounded once from the quad, raising no flag (it makes
// the constants).
#pragma once

#include <cfloat>
#include <cstdint>
#include <type_traits>

#include "numeric/float_flags.h"

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  constexpr SoftExtended(int n) : SoftExtended(FromInteger(n)) {}
  constexpr SoftExtended(long n) : SoftExtended(FromInteger(n)) {}
  constexpr SoftExtended(long long n) : SoftExtended(FromInteger(n)) {}
  constexpr SoftExtended(unsigned n) : SoftExtended(FromInteger(n)) {}
  constexpr SoftExtended(unsigned long n) : SoftExtended(FromInteger(n)) {}
  constexpr SoftExtended(unsigned long long n) : SoftExtended(FromInteger(n)) {}
  constexpr SoftExtended(float x) : SoftExtended(FromFloat(x)) {}
  constexpr SoftExtended(double x) : SoftExtended(FromDouble(x)) {}
  constexpr SoftExtended(long double x) : SoftExtended(FromLongDouble(x)) {}

  static constexpr SoftExtended FromParts(std::uint64_t significand, std::uint16_t signExponent) {
    SoftExtended x;
    x.significand_ = significand;
    x.signExponent_ = signExponent;
    return x;
  }
  constexpr std::uint64_t Significand() const { return significand_; }
  constexpr std::uint16_t SignExponent() const { return signExponent_; }

  // The exact value (-1)^negative * m * 2^power (m > 0) rounded to the
  // format; the flags it raises are added to flags.
  static constexpr SoftExtended Round(bool negative, std::int32_t power, unsigned __int128 m,
                                      int& flags);

  // Exact: long double holds every value of the format on both machines.
  explicit operator long double() const;
  explicit operator double() const;  // rounded once
  // Truncated toward zero, as a C cast; out of range (or a NaN) is an invalid
  // operation and gives the x87's integer indefinite (the lowest value).
  explicit operator int() const { return static_cast<int>(ToInteger(32, true)); }
  explicit operator long() const { return static_cast<long>(ToInteger(8 * sizeof(long), true)); }
  explicit operator long long() const { return static_cast<long long>(ToInteger(64, true)); }
  explicit operator unsigned() const { return static_cast<unsigned>(ToInteger(32, false)); }
  explicit operator unsigned long() const {
    return static_cast<unsigned long>(ToInteger(8 * sizeof(long), false));
  }
  explicit operator unsigned long long() const {
    return static_cast<unsigned long long>(ToInteger(64, false));
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  friend constexpr SoftExtended operator-(SoftExtended a) {  // no flags, also for a NaN
    return FromParts(a.significand_, static_cast<std::uint16_t>(a.signExponent_ ^ 0x8000));
  }
  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // As the x87 compares: == and != raise FE_INVALID only for a signalling
  // NaN, the ordered ones for any NaN; a NaN is unequal to everything.
  friend bool operator==(SoftExtended a, SoftExtended b);
  friend bool operator!=(SoftExtended a, SoftExtended b) { return !(a == b); }
  friend bool operator<(SoftExtended a, SoftExtended b);
  friend bool operator<=(SoftExtended a, SoftExtended b);
  friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
  friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }

  // The <cmath> functions the program uses, found by argument lookup.
  friend SoftExtended rint(SoftExtended x);  // to an integer, ties to even
  friend constexpr SoftExtended fabs(SoftExtended x) {
    return FromParts(x.significand_, static_cast<std::uint16_t>(x.signExponent_ & 0x7FFF));
  }

 private:
  template <class Int>
  static constexpr SoftExtended FromInteger(Int n);
  static constexpr SoftExtended FromDouble(double x);
  static constexpr SoftExtended FromFloat(float x);
  static constexpr SoftExtended FromLongDouble(long double x);
  static SoftExtended FromLongDoubleAtRunTime(long double x);
  unsigned __int128 ToInteger(int bits, bool isSigned) const;

  std::uint64_t significand_ = 0;
  std::uint16_t signExponent_ = 0;
};

// The status flags of SoftExtended, as FE_ bits.
int SoftFloatFlags();
void ClearSoftFloatFlags();
void RaiseSoftFloatFlags(int flags);

// ---- The conversions that constants need, usable at compile time. ----

constexpr SoftExtended SoftExtended::Round(bool negative, std::int32_t power, unsigned __int128 m,
                                           int& flags) {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  int length = 128;
  while (!(m >> (length - 1) & 1)) --length;
  // The exponent field if the value were normal, before rounding.
  std::int32_t biased = power + length - 1 + 16383;
  int drop = length - 64;  // bits below the significand
  bool tiny = false;
  if (biased < 1) {
    // A denormal: the significand's last bit stands for 2^-16445.
    drop = -16445 - power;
    tiny = true;
    // Tiny after rounding to 64 bits?  Only a value just below 2^-16382
    // whose 64 leading bits are all ones and round up escapes.
    if (biased == 0 && length > 64) {
      const int shift = length - 64;
      const unsigned __int128 kept = m >> shift;
      const unsigned __int128 rest = m & ((static_cast<unsigned __int128>(1) << shift) - 1);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      if (kept == 0xFFFFFFFFFFFFFFFFu && (rest > half || (rest == half && (kept & 1))))
        tiny = false;
    }
    biased = 0;
  }
  unsigned __int128 kept = m;
  bool inexact = false;
  if (drop >= 128) {
    // Far below the last bit: zero, or the last bit itself from above a half.
    kept = drop == 128 && m > static_cast<unsigned __int128>(1) << 127 ? 1 : 0;
    inexact = true;
  } else if (drop > 0) {
    kept = m >> drop;
    const unsigned __int128 rest = m & ((static_cast<unsigned __int128>(1) << drop) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
    inexact = rest != 0;
    if (rest > half || (rest == half && (kept & 1))) ++kept;
  } else if (drop < 0) {
    kept = m << -drop;
  }
  if (biased == 0) {
    // A denormal that rounded up to 2^63 is the smallest normal value.
    if (kept >> 63) biased = 1;
  } else if (kept >> 64) {
    kept >>= 1;
    ++biased;
  }
  if (inexact) flags |= FE_INEXACT;
  if (inexact && tiny) flags |= FE_UNDERFLOW;
  if (biased >= 0x7FFF) {
    flags |= FE_OVERFLOW | FE_INEXACT;
    return FromParts(0x8000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF));
  }
  return FromParts(static_cast<std::uint64_t>(kept), static_cast<std::uint16_t>(sign | biased));
}

template <class Int>
constexpr SoftExtended SoftExtended::FromInteger(Int n) {
  if (n == 0) return SoftExtended();
  using Unsigned = std::make_unsigned_t<Int>;
  bool negative = false;
  if constexpr (std::is_signed_v<Int>) negative = n < 0;
  // The magnitude, also of the lowest value.
  const Unsigned magnitude = negative
                                 ? static_cast<Unsigned>(Unsigned{0} - static_cast<Unsigned>(n))
                                 : static_cast<Unsigned>(n);
  const unsigned __int128 m = magnitude;
  int flags = 0;  // 64 bits or fewer: always exact
  return Round(negative, 0, m, flags);
}

constexpr SoftExtended SoftExtended::FromDouble(double x) {
  const auto bits = __builtin_bit_cast(std::uint64_t, x);
  const bool negative = bits >> 63;
  const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (exponent == 0x7FF) {
    // Infinity or NaN; the payload moves to the top, as the x87 loads it,
    // and a signalling NaN comes out quiet.
    std::uint64_t sig = 0x8000000000000000u | fraction << 11;
    if (fraction != 0 && !(sig & 0x4000000000000000u)) {
      sig |= 0x4000000000000000u;
      if (!std::is_constant_evaluated()) RaiseSoftFloatFlags(FE_INVALID);
    }
    return FromParts(sig, static_cast<std::uint16_t>(sign | 0x7FFF));
  }
  if (exponent == 0 && fraction == 0) return FromParts(0, sign);
  int flags = 0;  // every double is exact here
  if (exponent == 0) return Round(negative, -1074, fraction, flags);
  return Round(negative, exponent - 1075, fraction | std::uint64_t{1} << 52, flags);
}

constexpr SoftExtended SoftExtended::FromFloat(float x) {
  // Not through double: the hardware's widening would quiet a signalling
  // NaN and raise its flag where this type does not see it.
  const auto bits = __builtin_bit_cast(std::uint32_t, x);
  const auto fraction = static_cast<std::uint64_t>(bits & 0x7FFFFF);
  const int exponent = static_cast<int>(bits >> 23 & 0xFF);
  if (exponent == 0xFF && fraction != 0) {
    const std::uint64_t sig = 0xC000000000000000u | fraction << 40;
    if (!(fraction & 0x400000) && !std::is_constant_evaluated()) RaiseSoftFloatFlags(FE_INVALID);
    return FromParts(sig, static_cast<std::uint16_t>((bits >> 31 ? 0x8000 : 0) | 0x7FFF));
  }
  return FromDouble(static_cast<double>(x));  // exact, no flag
}

constexpr SoftExtended SoftExtended::FromLongDouble(long double x) {
  if (!std::is_constant_evaluated()) return FromLongDoubleAtRunTime(x);
  // At compile time, for the constants of the program: finite values by
  // arithmetic that is exact in either format (scaling by powers of two).
  // Static initialisers come here too, so -0.0 must keep its sign.
  const bool negative = __builtin_copysignl(1.0L, x) < 0;
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (x != x) return FromParts(0xC000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF));
  long double a = negative ? -x : x;
  if (a == 0) return FromParts(0, sign);
  if (a > LDBL_MAX)
    return FromParts(0x8000000000000000u, static_cast<std::uint16_t>(sign | 0x7FFF));
  std::int32_t power = 0;  // a * 2^power stays the value
  while (a >= 0x1p127L) {
    a *= 0x1p-64L;
    power += 64;
  }
  while (a < 1) {
    a *= 0x1p64L;
    power -= 64;
  }
  while (a >= 0x1p64L) {
    a *= 0.5L;
    ++power;
  }
  while (a < 0x1p63L) {
    a *= 2;
    --power;
  }
  // 2^63 <= a < 2^64: 64 integer bits and up to 64 more below the point.
  const auto high = static_cast<std::uint64_t>(a);
  const auto low = static_cast<std::uint64_t>((a - static_cast<long double>(high)) * 0x1p64L);
  int flags = 0;
  return Round(negative, power - 64, static_cast<unsigned __int128>(high) << 64 | low, flags);
}
