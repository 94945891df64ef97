#include "numeric/float_check.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>

#include "numeric/extended.h"
#include "numeric_test_support.h"

namespace {

// -10 is -1.25 * 2^3: 1.25 with an explicit leading bit is 0xA000000000000000, and the exponent is
// 0x3FFF + 3 = 0x4002 once the sign bit is masked off. The smallest denormal has exponent 0 and
// only the lowest bit set.
TEST(ExtendedBitsTest, LayoutOfKnownValues) {
  const ExtendedBits one = BitsOf(1.0L);
  EXPECT_EQ(one.significand, 0x8000000000000000u);
  EXPECT_EQ(one.signExponent, 0x3FFF);

  const ExtendedBits minusTen = BitsOf(-10.0L);
  EXPECT_EQ(minusTen.significand, 0xA000000000000000u);
  EXPECT_EQ(minusTen.BiasedExponent(), 0x4002);
  EXPECT_TRUE(minusTen.Negative());

  const ExtendedBits smallest = BitsOf(kSmallestDenormal);
  EXPECT_EQ(smallest.significand, 1u);
  EXPECT_EQ(smallest.BiasedExponent(), 0);
}

// Compared as bits, since 0.0 == -0.0 would hide a lost sign. In the last check 0xC000 is the sign
// plus 0x4000, so the value is -1.5 * 2^1.
TEST(ExtendedBitsTest, FromBitsIsTheInverse) {
  for (extended x : {extended(0.0L), extended(-0.0L), extended(1.0L), extended(-3.25L),
                     extended(0.1L), kLargest, kSmallestDenormal, -kSmallestNormal}) {
    const extended back = FromBits(BitsOf(x));
    EXPECT_EQ(BitsOf(back).significand, BitsOf(x).significand);
    EXPECT_EQ(BitsOf(back).signExponent, BitsOf(x).signExponent);
  }
  EXPECT_EQ(FromBits({0xC000000000000000u, 0xC000}), -3.0L);
}

struct FlagCase {
  int raised;
  int code;  // 0: passes
};

class CheckFloatFlagsTest : public testing::TestWithParam<FlagCase> {};

TEST_P(CheckFloatFlagsTest, StopsWithTheCodeOfTheWorstFlag) {
  ClearFloatFlags();
  RaiseFlags(GetParam().raised);
  EXPECT_EQ(StopCode([] { CheckFloatFlags(kTestPlace); }), GetParam().code);
  ClearFloatFlags();
}

INSTANTIATE_TEST_SUITE_P(Priorities, CheckFloatFlagsTest,
                         testing::Values(FlagCase{0, 0}, FlagCase{FE_UNDERFLOW | FE_INEXACT, 0},
                                         FlagCase{FE_OVERFLOW | FE_INEXACT, kFloatOverflow},
                                         FlagCase{FE_DIVBYZERO, kDivisionByZero},
                                         FlagCase{FE_DIVBYZERO | FE_OVERFLOW, kDivisionByZero},
                                         FlagCase{FE_INVALID, kInvalidFloatOperation},
                                         FlagCase{FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW,
                                                  kInvalidFloatOperation}));

TEST(CheckFloatFlagsTest, ReportsTheStatementThatChecks) {
  ClearFloatFlags();
  RaiseFlags(FE_OVERFLOW);
  try {
    CheckFloatFlags(kTestPlace);
    FAIL() << "no stop";
  } catch (const RunError& e) {
    EXPECT_EQ(e.where.unit, kTestPlace.unit);
    EXPECT_EQ(e.where.statement, kTestPlace.statement);
  }
}

TEST(CheckFloatFlagsTest, SeesRealArithmetic) {
  extended big = kLargest;
  extended zero = 0;
  KeepFloat(big);
  KeepFloat(zero);
  ClearFloatFlags();
  extended r = big * 2;
  KeepFloat(r);
  EXPECT_EQ(StopCode([] { CheckFloatFlags(kTestPlace); }), kFloatOverflow);
  ClearFloatFlags();
  r = zero / zero;
  KeepFloat(r);
  EXPECT_EQ(StopCode([] { CheckFloatFlags(kTestPlace); }), kInvalidFloatOperation);
  ClearFloatFlags();
  r = big / zero;
  KeepFloat(r);
  EXPECT_EQ(StopCode([] { CheckFloatFlags(kTestPlace); }), kDivisionByZero);
}

TEST(QuietFloatTest, HidesWhatTheBlockRaisesAndKeepsTheCallersFlags) {
  extended big = kLargest;
  KeepFloat(big);
  ClearFloatFlags();
  RaiseFlags(FE_DIVBYZERO);
  {
    // The inner braces matter: the caller's flags are back only after quiet is destroyed, so
    // RaisedFlags is read outside them. Division by zero must return and the block's overflow must
    // not.
    QuietFloat quiet;
    EXPECT_FALSE(quiet.Overflowed());  // the caller's flags do not count
    extended r = big * 2;
    KeepFloat(r);
    EXPECT_TRUE(quiet.Overflowed());
  }
  EXPECT_EQ(RaisedFlags(), FE_DIVBYZERO);
  ClearFloatFlags();
}

}  // namespace
