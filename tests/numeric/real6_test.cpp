#include "numeric/real6.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <string>

#include "numeric_test_support.h"

namespace {

using Bytes = std::array<std::uint8_t, 6>;

real6 Of(Bytes bytes) { return real6{bytes}; }

// 1 + n * 2^-p, exact in extended.
extended OnePlus(int n, int p) { return 1 + std::ldexp(static_cast<long double>(n), -p); }

struct LayoutCase {
  extended value;
  Bytes bytes;
};

class Real6LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(Real6LayoutTest, BytesAndBack) {
  EXPECT_EQ(ExtendedToReal6(GetParam().value, kTestPlace).bytes, GetParam().bytes);
  if (GetParam().value == Rint(GetParam().value) && Abs(GetParam().value) < 2e9L) {
    EXPECT_EQ(Real6FromInt(static_cast<std::int32_t>(GetParam().value)).bytes, GetParam().bytes);
  }
}

// 10 is 1.25 * 2^3: the exponent byte is 0x81 + 3 = 0x84, and the fraction 0.25 fills the seven
// bits below the sign as 0x20. Both zeros give six zero bytes, so a minus on zero is lost.
INSTANTIATE_TEST_SUITE_P(
    Values, Real6LayoutTest,
    testing::Values(LayoutCase{1, {0x81, 0, 0, 0, 0, 0}}, LayoutCase{10, {0x84, 0, 0, 0, 0, 0x20}},
                    LayoutCase{0.05L, {0x7C, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},  // the plot scale
                    LayoutCase{0.1L, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
                    LayoutCase{-1, {0x81, 0, 0, 0, 0, 0x80}}, LayoutCase{0, {0, 0, 0, 0, 0, 0}},
                    LayoutCase{-0.0L, {0, 0, 0, 0, 0, 0}},
                    LayoutCase{-2147483648.0L, {0xA0, 0, 0, 0, 0, 0x80}},
                    LayoutCase{2147483647.0L, {0x9F, 0x00, 0xFE, 0xFF, 0xFF, 0x7F}},
                    LayoutCase{1e-39L, {0, 0, 0, 0, 0, 0}},  // below 2^-128
                    LayoutCase{std::ldexp(1.0L, -128), {1, 0, 0, 0, 0, 0}}));

TEST(Real6Test, ToExtendedIsExact) {
  // The leading one of the significand is not stored; its place holds the sign. Put back, it turns
  // 0x4C into 0xCC, which gives the 40 bits 0xCCCCCCCCCD.
  EXPECT_EQ(Real6ToExtended(Of({0x7C, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C})),
            0xCCCCCCCCCDp-44L);  // 0.05 and about 1.14e-14
  EXPECT_EQ(Real6ToExtended(Of({0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})),
            -(2 - std::ldexp(1.0L, -39)));
  EXPECT_EQ(Real6ToExtended(Of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})),
            std::ldexp(2 - std::ldexp(1.0L, -39), 126));
  // Exponent 0 is zero whatever the other bytes hold.
  EXPECT_EQ(Real6ToExtended(Of({0, 0x12, 0x34, 0x56, 0x78, 0x9A})), 0);
  // A comparison with 0 would pass for -0 too, hence the look at the sign bit.
  EXPECT_FALSE(SignBit(Real6ToExtended(Of({0, 0, 0, 0, 0, 0x80}))));
}

struct RoundCase {
  extended value;
  extended rounded;
};

class ExtendedToReal6RoundingTest : public testing::TestWithParam<RoundCase> {};

TEST_P(ExtendedToReal6RoundingTest, HalvesAwayFromZeroOnFortyBits) {
  EXPECT_EQ(Real6ToExtended(ExtendedToReal6(GetParam().value, kTestPlace)), GetParam().rounded);
  EXPECT_EQ(Real6ToExtended(ExtendedToReal6(-GetParam().value, kTestPlace)), -GetParam().rounded);
}

// The first row lies half a unit of 2^-39 above 1 and goes to a whole unit; half to even would
// fall back to 1. The third is 2^-63 short of that half and drops to 1.
INSTANTIATE_TEST_SUITE_P(
    Bits, ExtendedToReal6RoundingTest,
    testing::Values(RoundCase{OnePlus(1, 40), OnePlus(1, 39)},  // a half, away from zero
                    RoundCase{OnePlus(3, 40), OnePlus(2, 39)},
                    RoundCase{1 + std::ldexp(1.0L, -40) - std::ldexp(1.0L, -63), 1},
                    RoundCase{1 + std::ldexp(1.0L, -41), 1},
                    RoundCase{2 - std::ldexp(1.0L, -40), 2},  // the carry out of 40 bits
                    RoundCase{OnePlus(1, 39), OnePlus(1, 39)}));

TEST(ExtendedToReal6Test, EdgesOfTheRange) {
  EXPECT_NEAR(static_cast<double>(Real6ToExtended(ExtendedToReal6(1e38L, kTestPlace))),
              9.99999999999918e37, 1e24);
  const extended largest = std::ldexp(2 - std::ldexp(1.0L, -39), 126);
  EXPECT_EQ(Real6ToExtended(ExtendedToReal6(largest, kTestPlace)), largest);
  // Rounds up to 2^127, beyond the largest real6.
  EXPECT_EQ(
      StopCode([] { ExtendedToReal6(std::ldexp(2 - std::ldexp(1.0L, -41), 126), kTestPlace); }),
      kFloatOverflow);
  EXPECT_EQ(StopCode([] { ExtendedToReal6(2e38L, kTestPlace); }), kFloatOverflow);
  EXPECT_EQ(StopCode([] { ExtendedToReal6(-2e38L, kTestPlace); }), kFloatOverflow);
  EXPECT_EQ(StopCode([] { ExtendedToReal6(kInfinity, kTestPlace); }), kFloatOverflow);
  EXPECT_EQ(StopCode([] { ExtendedToReal6(kQuietNaN, kTestPlace); }), kFloatOverflow);
  EXPECT_EQ(ExtendedToReal6(std::ldexp(1.0L, -128) * 0.999L, kTestPlace).bytes, Bytes{});
  EXPECT_EQ(ExtendedToReal6(kSmallestDenormal, kTestPlace).bytes, Bytes{});
}

TEST(ExtendedToReal6Test, StopsAtTheCallersStatement) {
  try {
    ExtendedToReal6(1e39L, kTestPlace);
    FAIL() << "no stop";
  } catch (const RunError& e) {
    EXPECT_EQ(e.where.unit, kTestPlace.unit);
    EXPECT_EQ(e.where.statement, kTestPlace.statement);
  }
}

TEST(Real6Test, FromIntIsExact) {
  // A 32-bit integer fits in the 40-bit significand, so none may be rounded. The least one is
  // written as a difference because 2147483648 does not fit in an int.
  for (std::int32_t n : {1, -1, 2, 3, 7, 10, 63, -252, 1000000, 16777217, 2147483647, -2147483647,
                         -2147483647 - 1}) {
    EXPECT_EQ(Real6ToExtended(Real6FromInt(n)), static_cast<extended>(n)) << n;
  }
  EXPECT_EQ(Real6FromInt(0).bytes, Bytes{});
}

// The axes' labels: the multiples of the scale, as text with two decimals.
struct LabelCase {
  int n;
  bool negated;
  std::string text;
};

class Real6LabelTest : public testing::TestWithParam<LabelCase> {};

TEST_P(Real6LabelTest, ProductOfTheScaleAsText) {
  real6 value =
      Real6Multiply(Real6FromInt(GetParam().n), ExtendedToReal6(0.05L, kTestPlace), kTestPlace);
  if (GetParam().negated) value = Real6Negate(value);
  EXPECT_EQ(RealText(value, 1, 2), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Labels, Real6LabelTest,
                         testing::Values(LabelCase{63, false, "3.15"},
                                         LabelCase{189, false, "9.45"},  // 9.44999999999709...
                                         LabelCase{252, true, "-12.60"},
                                         LabelCase{0, false, "0.00"}, LabelCase{0, true, "0.00"},
                                         LabelCase{-63, false, "-3.15"}));

TEST(Real6Test, RealTextPadsAndKeepsTheSign) {
  EXPECT_EQ(RealText(Real6FromInt(-5), 6, 1), "  -5.0");
  EXPECT_EQ(RealText(Real6FromInt(1), 1, 0), "1");
}

TEST(Real6Test, ProductsOfSmallIntegersAndTheScaleRoundOnce) {
  // n * scale is exact in extended, so ExtendedToReal6 of it is the one rounding.
  const real6 scale = ExtendedToReal6(0.05L, kTestPlace);
  for (int n = -400; n <= 400; ++n) {
    const extended exact = n * Real6ToExtended(scale);
    EXPECT_EQ(Real6Multiply(Real6FromInt(n), scale, kTestPlace).bytes,
              ExtendedToReal6(exact, kTestPlace).bytes)
        << n;
  }
}

TEST(Real6Test, ProductRoundsHalvesAwayFromZero) {
  // (1 + 3 * 2^-39) * 1.5 = 1.5 + 4.5 * 2^-39: a half between 4 and 5 units.
  const real6 a = ExtendedToReal6(OnePlus(3, 39), kTestPlace);
  const real6 b = ExtendedToReal6(1.5L, kTestPlace);
  EXPECT_EQ(Real6ToExtended(Real6Multiply(a, b, kTestPlace)), 1.5L + std::ldexp(5.0L, -39));
  EXPECT_EQ(Real6ToExtended(Real6Multiply(Real6Negate(a), b, kTestPlace)),
            -(1.5L + std::ldexp(5.0L, -39)));
  // Just below a power of two the rounding carries into the exponent.
  const real6 below = ExtendedToReal6(2 - std::ldexp(1.0L, -39), kTestPlace);
  EXPECT_EQ(Real6ToExtended(Real6Multiply(below, below, kTestPlace)), 4 - std::ldexp(1.0L, -37));
}

TEST(Real6Test, ProductOverflowAndUnderflow) {
  const real6 big = ExtendedToReal6(1e38L, kTestPlace);
  const real6 tiny = ExtendedToReal6(1e-38L, kTestPlace);
  EXPECT_EQ(StopCode([&] { Real6Multiply(big, Real6FromInt(2), kTestPlace); }), kFloatOverflow);
  EXPECT_EQ(Real6Multiply(tiny, ExtendedToReal6(0.01L, kTestPlace), kTestPlace).bytes, Bytes{});
  EXPECT_EQ(Real6Multiply(big, Real6FromInt(0), kTestPlace).bytes, Bytes{});
  EXPECT_NEAR(static_cast<double>(Real6ToExtended(Real6Multiply(big, tiny, kTestPlace))), 1.0,
              1e-11);
}

TEST(Real6Test, QuotientRoundsToNearest) {
  for (int a : {1, 2, 10, 63, -7, 1000}) {
    for (int b : {3, 7, 10, -9, 11}) {
      EXPECT_EQ(Real6Divide(Real6FromInt(a), Real6FromInt(b), kTestPlace).bytes,
                ExtendedToReal6(static_cast<extended>(a) / b, kTestPlace).bytes)
          << a << "/" << b;
    }
  }
  EXPECT_EQ(Real6Divide(Real6FromInt(1), Real6FromInt(10), kTestPlace).bytes,
            (Bytes{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}));
}

TEST(Real6Test, QuotientErrors) {
  const real6 big = ExtendedToReal6(1e38L, kTestPlace);
  EXPECT_EQ(StopCode([&] { Real6Divide(Real6FromInt(1), Real6FromInt(0), kTestPlace); }),
            kDivisionByZero);
  EXPECT_EQ(StopCode([&] { Real6Divide(Real6FromInt(0), Real6FromInt(0), kTestPlace); }),
            kDivisionByZero);
  EXPECT_EQ(StopCode([&] { Real6Divide(big, ExtendedToReal6(0.1L, kTestPlace), kTestPlace); }),
            kFloatOverflow);
  EXPECT_EQ(Real6Divide(Real6FromInt(0), Real6FromInt(5), kTestPlace).bytes, Bytes{});
  EXPECT_EQ(Real6Divide(ExtendedToReal6(1e-38L, kTestPlace), big, kTestPlace).bytes, Bytes{});
}

TEST(Real6Test, CompareByValue) {
  const real6 minusTwo = Real6FromInt(-2), minusOne = Real6FromInt(-1), zero{},
              half = ExtendedToReal6(0.5L, kTestPlace), one = Real6FromInt(1);
  const real6 order[] = {minusTwo, minusOne, zero, half, one};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(Real6Compare(order[i], order[j]), (i > j) - (i < j)) << i << "," << j;
    }
  }
  // Zeros are equal whatever their other bytes.
  EXPECT_EQ(Real6Compare(Of({0, 1, 2, 3, 4, 0x85}), zero), 0);
}

}  // namespace
