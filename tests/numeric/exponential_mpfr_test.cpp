// Exp against MPFR's exponential at 64 bits, rounded to nearest even in the
// 80-bit exponent range: the same bits everywhere, overflow where MPFR
// overflows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "mpfr_extended.h"
#include "numeric/exponential.h"
#include "numeric/float_check.h"

namespace {

constexpr int kBias = 16383;
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

ExtendedBits Bits(bool negative, int biased, std::uint64_t significand) {
  return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

// The bits of Exp(u) agree with MPFR's, and the overflow flag is up exactly
// when MPFR overflows.  Reports the argument on a mismatch.
testing::AssertionResult MatchesMpfr(ExtendedBits u) {
  const ReferenceValue want = ReferenceExp(u);
  ClearFloatFlags();
  const ExtendedBits got = BitsOf(Exp(FromBits(u)));
  const bool overflowed = FloatTrapPending();
  ClearFloatFlags();
  if (SameBits(got, want.bits) && overflowed == want.overflow) return testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text, "u = %04X:%016llX: got %04X:%016llX%s, MPFR %04X:%016llX%s",
                u.signExponent, static_cast<unsigned long long>(u.significand), got.signExponent,
                static_cast<unsigned long long>(got.significand), overflowed ? " (overflow)" : "",
                want.bits.signExponent, static_cast<unsigned long long>(want.bits.significand),
                want.overflow ? " (overflow)" : "");
  return testing::AssertionFailure() << text;
}

// u from 64-bit significands between lo and hi (in the binade of hi's
// exponent), so that every argument of a range is as likely.
ExtendedBits InBinade(std::mt19937_64& random, bool negative, int biased, std::uint64_t lo,
                      std::uint64_t hi) {
  return Bits(negative, biased, lo + random() % (hi - lo));
}

// A million arguments, seeded: every binade from 2^-70 to the limits with
// random significands (both signs), and uniformly across the ranges where
// the result is a denormal and where it overflows.
TEST(ExpMpfrTest, AMillionRandomArgumentsAgree) {
  std::mt19937_64 random(20240611);
  int mismatches = 0;
  for (int i = 0; i < 1000000; ++i) {
    ExtendedBits u;
    switch (i % 4) {
      case 0:
      case 1:  // any binade, |u| from 2^-70 to 2^14
        u = Bits(random() & 1, kBias - 70 + static_cast<int>(random() % 85),
                 random() | kLeadingBit);
        break;
      case 2:  // -11400 < u < -11355: denormal results and 0
        u = InBinade(random, true, kBias + 13, std::uint64_t{11355} << 50,
                     std::uint64_t{11400} << 50);
        break;
      default:  // 11350 < u < 11360: around the overflow
        u = InBinade(random, false, kBias + 13, std::uint64_t{11350} << 50,
                     std::uint64_t{11360} << 50);
        break;
    }
    const testing::AssertionResult match = MatchesMpfr(u);
    if (!match && ++mismatches <= 10) ADD_FAILURE() << match.message();
  }
  EXPECT_EQ(mismatches, 0);
}

// Arguments whose e^u lies within about 2^-k of a half of the last place,
// k up to 62: from k = 37 or so on the first evaluation cannot decide them
// and the careful one must.  Near 1 they are easy to make: u = ln(1 + h),
// rounded to 64 bits, for a half 1 + h (h = odd * 2^-64 above 1, -odd *
// 2^-65 below) is as close to ln(1 + h) as its small last place allows.  For
// the smallest denormals, ln of a half odd * 2^-16446 in the same way.
struct NearHalf {
  int k;  // e^u within about 2^-k of the half, in units of the last place
  bool denormal;
  ExtendedBits u;
};

std::vector<NearHalf> ArgumentsNearHalves() {
  std::vector<NearHalf> arguments;
  ExtendedRange range;
  mpfr_t half, u;
  mpfr_init2(half, 256);
  mpfr_init2(u, 64);
  std::mt19937_64 random(7);
  for (int k = 20; k <= 62; ++k) {
    // An odd number of 64 - k bits.
    const std::uint64_t odd = (random() >> (k + 1)) | (std::uint64_t{1} << (63 - k)) | 1;
    for (bool below : {false, true}) {
      mpfr_set_uj_2exp(half, odd, below ? -65 : -64, MPFR_RNDN);
      if (below) {
        mpfr_ui_sub(half, 1, half, MPFR_RNDN);
      } else {
        mpfr_add_ui(half, half, 1, MPFR_RNDN);
      }
      mpfr_log(u, half, MPFR_RNDN);
      arguments.push_back({k, false, BitsOfMpfr(u)});
    }
  }
  for (int bits = 1; bits <= 41; bits += 4) {
    const std::uint64_t odd = (random() >> (64 - bits)) | (std::uint64_t{1} << (bits - 1)) | 1;
    mpfr_set_uj_2exp(half, odd, -16446, MPFR_RNDN);
    mpfr_log(u, half, MPFR_RNDN);
    arguments.push_back({64 - bits, true, BitsOfMpfr(u)});
  }
  mpfr_clear(half);
  mpfr_clear(u);
  return arguments;
}

TEST(ExpMpfrTest, ArgumentsNextToAHalfAgree) {
  for (const NearHalf& a : ArgumentsNearHalves()) EXPECT_TRUE(MatchesMpfr(a.u)) << "k = " << a.k;
}

// The first evaluation's rounding test against its error bound: it leaves
// the results within 2^-40 of a half to the careful evaluation (a bound too
// tight would round them wrongly, which the comparisons above catch) and
// decides those 2^-30 or more away, and every normal result of random
// arguments (a bound too loose, or a broken test, would send them all the
// slow way and no comparison of values would notice).  Denormal results are
// always the careful evaluation's.
TEST(ExpMpfrTest, CarefulPathOnlyNextToAHalf) {
  for (const NearHalf& a : ArgumentsNearHalves()) {
    // (ln of half the smallest denormal, made in the extended range, is -inf.)
    if (a.u.BiasedExponent() == 0x7FFF) continue;
    if (a.denormal || a.k >= 40) {
      EXPECT_FALSE(ExpDecidesQuickly(FromBits(a.u))) << "k = " << a.k;
    } else if (a.k <= 30) {
      EXPECT_TRUE(ExpDecidesQuickly(FromBits(a.u))) << "k = " << a.k;
    }
  }
  std::mt19937_64 random(31);
  for (int i = 0; i < 100000; ++i) {
    // |u| from 2^-60 to 2^13: e^u normal.
    const ExtendedBits u =
        Bits(random() & 1, kBias - 60 + static_cast<int>(random() % 73), random() | kLeadingBit);
    EXPECT_TRUE(ExpDecidesQuickly(FromBits(u)))
        << std::hex << u.signExponent << ":" << u.significand;
  }
}

// The closest to a half that a scan of 56 million random arguments with MPFR
// found (2^-29 to 2^-25 of the last place), and the hardest of the family
// above, pinned.
TEST(ExpMpfrTest, PinnedHardCasesAgree) {
  const ExtendedBits pinned[] = {
      {0xEE318994F13CB2BAu, 0x3FED}, {0xB30398B8E1B49C73u, 0xC00B}, {0x9B5618FD6A385F9Au, 0x3FFA},
      {0xF971D5A07DCBA662u, 0x3FED}, {0x8FBB77D87DD91A7Fu, 0xC00C}, {0xCCADA19AF55C3871u, 0x4008},
      {0xD8426D013D9DEC83u, 0xBFF0}, {0xF2492901DFC09B37u, 0x4002},
  };
  for (const ExtendedBits& u : pinned) EXPECT_TRUE(MatchesMpfr(u));
}

// Every argument in a stretch of consecutive ones: where the results turn
// denormal, where they round to 0, and where they overflow.
TEST(ExpMpfrTest, EdgesOfTheRangeAgree) {
  ExtendedRange range;
  mpfr_t edge;
  mpfr_init2(edge, 64);
  const auto around = [&](const char* text) {
    mpfr_set_str(edge, text, 10, MPFR_RNDN);
    const ExtendedBits centre = BitsOfMpfr(edge);
    for (int step = -2000; step <= 2000; ++step) {
      ExtendedBits u = centre;
      u.significand += static_cast<std::uint64_t>(step);
      EXPECT_TRUE(MatchesMpfr(u));
    }
  };
  around("11356.5234062941439488");   // ln of the largest extended
  around("-11355.1371240553712244");  // ln 2^-16382, the smallest normal
  around("-11399.4985314284650692");  // ln 2^-16446, half the smallest denormal
  mpfr_clear(edge);
}

TEST(ExpMpfrTest, SmallArgumentsAgree) {
  // Down to 2^-70 in each binade's first and last significands: 1, 1 - 2^-64
  // and the first results above 1.
  for (int biased = kBias - 70; biased <= kBias - 60; ++biased) {
    for (bool negative : {false, true}) {
      for (std::uint64_t significand : {kLeadingBit, kLeadingBit + 1, ~std::uint64_t{0}}) {
        EXPECT_TRUE(MatchesMpfr(Bits(negative, biased, significand)));
      }
    }
  }
}

}  // namespace
