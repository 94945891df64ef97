// e^u correctly rounded, in integer arithmetic only.
//
// The method (Ziv's): evaluate e^u a little more precisely than the result
// needs, with a proven bound on the error of that evaluation.  If no rounding
// boundary (a point halfway between two neighbouring results) lies within
// the bound, the rounded approximation is the correctly rounded result.  If
// one does, evaluate again with far more precision, and decide there.
//
// First evaluation, 128-bit fixed point (2 integer bits, 126 fraction bits):
//
//   u = (K / 4096) ln 2 + r,  K = 4096 q + 64 j1 + j2,  0 <= r < ln 2 / 4096
//   e^u = 2^q * 2^(j1/64) * 2^(j2/4096) * e^r
//
//   K comes from u * 4096 / ln 2 and is corrected until r lands in range; r is
//   u minus K times ln 2 / 4096, the constant held to 177 bits.  The two
//   powers of two come from 64-entry tables, e^r from its Taylor polynomial
//   of degree 7: 1 + r + r^2/2 from all of r, the rest, under 2^-40, in
//   single 64-bit words (ExpOfSmall).  Error, in units of 2^-126 of
//   Y = e^u / 2^q (1 <= Y < 2):
//     r: u cut to 113 fraction bits and K ln 2 / 4096 cut likewise, under
//        2^-112 together; relative error of e^r under 2^-112:    < 2^15
//     the polynomial, its single words cut and its remainder
//        (ExpOfSmall), under 2^24.2, times the tables' Y / e^r < 2: < 2^25.2
//     the cut products and rounded constants, a few units each:   < 2^5
//   so the error is below 2^25.3 units (the most seen over some millions of
//   random arguments: 2^24.7); the first evaluation decides when the 63 bits
//   below the significand are more than kFirstError = 2^26 from a half,
//   which all but about 2^-36 of the arguments are.
//
// Careful evaluation, N 64-bit words with 64(N - 1) fraction bits (N = 4, and
// N = 8 should that not decide):
//
//   u = q ln 2 + r,  0 <= r < ln 2;  e^r = (e^(r / 4096))^(2^12)
//
//   u is exact in this format and r is exact but for q times ln 2's last
//   unit.  e^(r / 4096) is summed from its Taylor series until the terms
//   vanish (about 2 units of error per term, under 90 units all told), and
//   each of the 12 squarings doubles the relative error and adds a unit:
//   under 2^19.5 units of 2^-64(N - 1) in the end; kCarefulError is 2^21.
//   Arguments whose e^u lies closer than that to a half, about 2^-170
//   relative at N = 4, are not known to exist; at N = 8 the margin is 2^-420,
//   and there the rounding is taken as it falls.
//
// The careful evaluation also makes the denormal results (rounded at their
// own, shorter, last place), 0 and the overflow, and the first evaluation's
// tables at compile time.  Arguments of magnitude below 2^-65 round to 1;
// from 11400 up e^u overflows, from -11400 down it rounds to 0.
#include "numeric/exponential.h"

#include <array>
#include <cstdint>

#include "numeric/fixed_point.h"
#include "numeric/float_check.h"

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// The extended format.
constexpr int kBias = 16383;
constexpr int kSpecialExponent = 0x7FFF;  // infinities and NaNs
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
// u = significand * 2^(exponent - kUnitExponent).
constexpr int kUnitExponent = kBias + 63;

// The arguments that need evaluating: 2^-65 <= |u| < 11400.
constexpr int kSmallestExponent = kBias - 65;
constexpr int kLimitExponent = kBias + 13;
constexpr std::uint64_t kLimitSignificand = std::uint64_t{11400} << 50;

// What an evaluation made of the result.
enum class Outcome { kUndecided, kFinite, kOverflow };
struct Rounded {
  Outcome outcome = Outcome::kUndecided;
  ExtendedBits bits{};
};

// ---- Careful evaluation -------------------------------------------------

constexpr std::uint64_t kCarefulError = std::uint64_t{1} << 21;

// e^r for 0 <= r < 1: the series at r / 4096, then squared 12 times.
template <int N>
constexpr WideFixed<N> ExpOfReduced(const WideFixed<N>& r) {
  const WideFixed<N> v = ShiftRight(r, 12);
  WideFixed<N> sum = WideFromInt<N>(1);
  WideFixed<N> term = sum;
  for (std::uint64_t k = 1; !IsZero(term); ++k) {
    term = DivideBy(term * v, k);
    sum = sum + term;
  }
  for (int i = 0; i < 12; ++i) sum = sum * sum;
  return sum;
}

// Rounds Y * 2^q, 1 <= Y < 2, to an extended, unless Y lies within error
// units of a half of the result's last place.  On the last try there is no
// choice and a tie (which no argument gives) goes to even.
template <int N>
constexpr Rounded RoundScaled(const WideFixed<N>& y, int q, std::uint64_t error, bool lastTry) {
  constexpr int kFraction = WideFixed<N>::kFractionBits;
  int exponent = q + kBias;
  // Bits below the significand: 63 for a normal result, more for a denormal.
  const int cut = kFraction - 63 + (exponent < 1 ? 1 - exponent : 0);
  if (cut >= kFraction + 3) return {Outcome::kFinite, {0, 0}};  // below half the smallest denormal

  const WideFixed<N> rest = LowBits(y, cut);
  const WideFixed<N> half = PowerOfTwoBits<N>(cut - 1);
  const WideFixed<N> distance = rest < half ? half - rest : rest - half;
  WideFixed<N> bound;
  bound.word[0] = error;
  if (!lastTry && !(bound < distance)) return {};

  std::uint64_t significand = ShiftRight(y, cut).word[0];
  const bool tie = IsZero(distance);
  if (half < rest || (tie && (significand & 1) != 0)) ++significand;
  if (exponent >= 1) {
    if (significand == 0) {  // carried out of the 64 bits
      significand = kLeadingBit;
      ++exponent;
    }
    if (exponent >= kSpecialExponent) return {Outcome::kOverflow, {}};
  } else {
    // A denormal, or the smallest normal if the rounding carried into bit 63.
    exponent = (significand & kLeadingBit) != 0 ? 1 : 0;
  }
  return {Outcome::kFinite, {significand, static_cast<std::uint16_t>(exponent)}};
}

// Estimate of K = floor(u * 4096 / ln 2), off by at most one, from
// floor(u * 2^49).
constexpr WideFixed<5> kLn2Wide = Ln2<5>();
constexpr std::int64_t kInverseLn2 =  // 2^62 / ln 2
    static_cast<std::int64_t>((u128{1} << 126) / kLn2Wide.word[3]);

constexpr std::int64_t EstimateK(std::int64_t uTimes2To49) {
  return static_cast<std::int64_t>((static_cast<i128>(uTimes2To49) * kInverseLn2) >> 99);
}

// Out of line and cold: the rare path stays out of Exp's frame and code.
template <int N>
[[gnu::noinline, gnu::cold]] Rounded CarefulTry(std::uint64_t significand, int exponent,
                                                bool negative, bool lastTry) {
  static constexpr WideFixed<N> kLn2 = Ln2<N>();
  constexpr int kFraction = WideFixed<N>::kFractionBits;
  static_assert(kFraction >= 128, "u must be exact");

  WideFixed<N> u;
  const int at = exponent - kUnitExponent + kFraction;  // >= 0 for |u| >= 2^-65
  u.word[at / 64] = significand << (at % 64);
  if (at % 64 != 0) u.word[at / 64 + 1] = significand >> (64 - at % 64);
  if (negative) u = -u;

  const auto top = static_cast<std::int64_t>((u.word[N - 1] << 49) | (u.word[N - 2] >> 15));
  std::int64_t q = EstimateK(top) >> 12;
  WideFixed<N> r = MultiplyBy(kLn2, static_cast<std::uint64_t>(q < 0 ? -q : q));
  r = q < 0 ? u + r : u - r;
  while (IsNegative(r)) {
    --q;
    r = r + kLn2;
  }
  while (!(r < kLn2)) {
    ++q;
    r = r - kLn2;
  }
  return RoundScaled(ExpOfReduced(r), static_cast<int>(q), kCarefulError, lastTry);
}

// ---- First evaluation ---------------------------------------------------

constexpr int kPoint = 126;  // fraction bits
constexpr u128 kOne = u128{1} << kPoint;
constexpr std::uint64_t kFirstError = std::uint64_t{1} << 26;

// a * b, cut to 126 fraction bits: under 5 units low (a0 * b0 is left out).
constexpr u128 Times(u128 a, u128 b) {
  const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
  const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
  const u128 cross1 = static_cast<u128>(a1) * b0;
  const u128 cross0 = static_cast<u128>(a0) * b1;
  const u128 middle = static_cast<u128>(static_cast<std::uint64_t>(cross1)) +
                      static_cast<std::uint64_t>(cross0);  // bits 64-129 of a * b
  const u128 high = static_cast<u128>(a1) * b1 + (cross1 >> 64) + (cross0 >> 64) + (middle >> 64);
  return (high << (128 - kPoint)) | (static_cast<std::uint64_t>(middle) >> (kPoint - 64));
}

template <int N>
constexpr u128 ToPoint(const WideFixed<N>& y) {  // rounded to 126 fraction bits
  constexpr int kCut = WideFixed<N>::kFractionBits - kPoint;
  const WideFixed<N> s = ShiftRight(y + PowerOfTwoBits<N>(kCut - 1), kCut);
  return (static_cast<u128>(s.word[1]) << 64) | s.word[0];
}

// 2^(j / divisor) for j = 0 to 63.
constexpr std::array<u128, 64> PowersOfTwo(std::uint64_t divisor) {
  std::array<u128, 64> table{};
  for (std::uint64_t j = 0; j < 64; ++j) {
    table[j] = ToPoint(ExpOfReduced(DivideBy(MultiplyBy(kLn2Wide, j), divisor)));
  }
  return table;
}
constexpr std::array<u128, 64> kCoarse = PowersOfTwo(64);
constexpr std::array<u128, 64> kFine = PowersOfTwo(4096);

// 1 / k! for k = 3 to 7 in units of 2^-66, rounded.
constexpr int kSeriesPoint = 66;
constexpr std::array<std::uint64_t, 8> kSeries = [] {
  std::array<std::uint64_t, 8> c{};
  std::uint64_t factorial = 1;
  for (std::uint64_t k = 1; k < 8; ++k) {
    factorial *= k;
    if (k >= 3)
      c[k] = static_cast<std::uint64_t>(((u128{1} << kSeriesPoint) + factorial / 2) / factorial);
  }
  return c;
}();

// ln 2 / 4096 in units of 2^-113: whole units and the next 64 bits.
constexpr WideFixed<5> kStepBits = ShiftRight(kLn2Wide, 256 - 165);
constexpr i128 kStepHigh =
    static_cast<i128>((static_cast<u128>(kStepBits.word[2]) << 64) | kStepBits.word[1]);
constexpr std::uint64_t kStepLow = kStepBits.word[0];

// u - K ln 2 / 4096, u and the result in units of 2^-113.
constexpr i128 Reduce(i128 u, std::int64_t k) {
  return u - k * kStepHigh - ((static_cast<i128>(k) * kStepLow) >> 64);
}

// e^r for 0 <= r <= ln 2 / 4096 (units of 2^-113, below 2^100.5), to 126
// fraction bits.  Only 1 + r + r^2/2 needs all of r; the rest of the series,
// under 2^-40, is taken in single words from x, r cut to 76 fraction bits
// (r - x = d < 2^-76):
//   r^2 / 2 = x^2 / 2 + x d + d^2 / 2           (d^2 / 2 < 2^-152: left out)
//   r^3 t(r) = x^3 t(x) + x^2 d / 2 + ...       t = 1/6 + r/24 + ... + r^4/7!
// Error, in units of 2^-126: the three cut products of the square,
// 3; x^3 (units of 2^-101) cut twice, under 1.7 of its units times t < 1/6:
// 2^23.2; t's Horner steps in units of 2^-66 with its rounded coefficients,
// under 1.6 of those units times r^3 < 2^-37.5: 2^23.1; the parts of d left
// out and the series' remainder r^8 / 8! < 2^-115.5: 2^11.  Under 2^24.2.
constexpr u128 ExpOfSmall(u128 r) {
  const auto x = static_cast<std::uint64_t>(r >> 37);
  const std::uint64_t d = static_cast<std::uint64_t>(r) & ((std::uint64_t{1} << 37) - 1);
  const u128 xx = static_cast<u128>(x) * x;              // x^2, units of 2^-152
  const auto x2 = static_cast<std::uint64_t>(xx >> 63);  // units of 2^-89
  const auto x3 = static_cast<std::uint64_t>((static_cast<u128>(x2) * x) >> 64);  // 2^-101

  std::uint64_t t = kSeries[7];  // units of 2^-66
  for (int k = 6; k >= 3; --k) {
    t = kSeries[k] + static_cast<std::uint64_t>((static_cast<u128>(x) * t) >> 76);
  }
  const u128 square = (xx >> 27) + ((static_cast<u128>(x) * d) >> 63);
  const u128 cube = ((static_cast<u128>(x3) * t) >> 41) + ((static_cast<u128>(x2) * d) >> 77);
  return kOne + (r << (kPoint - 113)) + square + cube;
}

[[gnu::always_inline]] inline Rounded FirstTry(std::uint64_t significand, int exponent,
                                               bool negative) {
  // |u| < 11400 < 2^13.5, so u * 2^113 fits.
  constexpr int kUnits = kUnitExponent - 113;
  i128 u = exponent >= kUnits
               ? static_cast<i128>(static_cast<u128>(significand) << (exponent - kUnits))
               : static_cast<i128>(significand >> (kUnits - exponent));
  if (negative) u = -u;

  std::int64_t k = EstimateK(static_cast<std::int64_t>(u >> 64));
  i128 r = Reduce(u, k);
  if (r < 0) {
    --k;
    r = Reduce(u, k);
  } else if (r >= kStepHigh) {
    const i128 next = Reduce(u, k + 1);
    if (next >= 0) {
      ++k;
      r = next;
    }
  }

  const u128 y =
      Times(Times(kCoarse[(k >> 6) & 63], kFine[k & 63]), ExpOfSmall(static_cast<u128>(r)));
  if (y < kOne || y >= 2 * kOne) return {};

  std::uint64_t result = static_cast<std::uint64_t>(y >> 63);
  const std::uint64_t rest = static_cast<std::uint64_t>(y) & (kLeadingBit - 1);
  constexpr std::uint64_t kHalf = kLeadingBit >> 1;
  if (rest - (kHalf - kFirstError) <= 2 * kFirstError) return {};
  int biased = static_cast<int>(k >> 12) + kBias;
  if (rest > kHalf && ++result == 0) {
    result = kLeadingBit;
    ++biased;
  }
  if (biased < 1 || biased >= kSpecialExponent) return {};  // the careful path's cases
  return {Outcome::kFinite, {result, static_cast<std::uint16_t>(biased)}};
}

// Infinity, raising the overflow flag as the hardware's exponential does.
extended Overflow() {
  extended largest = FromBits({~std::uint64_t{0}, kSpecialExponent - 1});
  KeepFloat(largest);
  return largest * largest;
}

// Whether u is one of the arguments that need evaluating.
bool NeedsEvaluating(int exponent, std::uint64_t significand) {
  if (exponent == kSpecialExponent || (significand & kLeadingBit) == 0) return false;
  if (exponent < kSmallestExponent || exponent > kLimitExponent) return false;
  return exponent < kLimitExponent || significand < kLimitSignificand;
}

}  // namespace

bool ExpDecidesQuickly(extended u) {
  const ExtendedBits bits = BitsOf(u);
  if (!NeedsEvaluating(bits.BiasedExponent(), bits.significand)) return true;
  return FirstTry(bits.significand, bits.BiasedExponent(), bits.Negative()).outcome !=
         Outcome::kUndecided;
}

extended Exp(extended u) {
  const ExtendedBits bits = BitsOf(u);
  const int exponent = bits.BiasedExponent();
  const std::uint64_t significand = bits.significand;
  const bool negative = bits.Negative();

  if (exponent == kSpecialExponent || (exponent != 0 && (significand & kLeadingBit) == 0)) {
    if (exponent == kSpecialExponent && significand == kLeadingBit)
      return negative ? FromBits({0, 0}) : u;
    return u + u;  // a NaN stays one; a signalling NaN or an unnormal signals
  }
  if (exponent < kSmallestExponent) return FromBits({kLeadingBit, kBias});
  if (exponent > kLimitExponent ||
      (exponent == kLimitExponent && significand >= kLimitSignificand)) {
    return negative ? FromBits({0, 0}) : Overflow();
  }

  Rounded result = FirstTry(significand, exponent, negative);
  if (result.outcome == Outcome::kUndecided) {
    result = CarefulTry<4>(significand, exponent, negative, false);
  }
  if (result.outcome == Outcome::kUndecided) {
    result = CarefulTry<8>(significand, exponent, negative, true);
  }
  return result.outcome == Outcome::kOverflow ? Overflow() : FromBits(result.bits);
}
