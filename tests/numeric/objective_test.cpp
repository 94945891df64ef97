#include "numeric/objective.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <string_view>

#include "numeric/float_check.h"
#include "numeric_test_support.h"

namespace {

TEST(ObjectiveTest, ValuesOfTheCurve) {
  EXPECT_EQ(F(0), 27.0L);
  // The true minimum, (30 - sqrt(252)) / 4, and the local maximum near 11.47.
  EXPECT_NEAR(static_cast<double>(F((30 - std::sqrt(252.0L)) / 4)), -3.5819473201969, 1e-12);
  EXPECT_NEAR(static_cast<double>(F((30 + std::sqrt(252.0L)) / 4)), 1.8284145180424, 1e-12);
  EXPECT_NEAR(static_cast<double>(F(-1)), 47 * std::exp(1.0 / 3), 1e-12);
  // The roots of the polynomial.
  EXPECT_NEAR(static_cast<double>(F((18 - std::sqrt(108.0L)) / 4)), 0.0, 1e-17);
}

TEST(ObjectiveTest, LargePositiveArgumentsOnlyUnderflow) {
  ClearFloatFlags();
  EXPECT_GT(F(34069), kSmallestNormal);  // e^(-x/3) is a denormal, the product is not
  const extended denormal = F(34150);
  EXPECT_GT(denormal, 0);
  EXPECT_LT(denormal, kSmallestNormal);
  EXPECT_EQ(F(40000), 0);
  EXPECT_EQ(F(1e2000L), 0);
}

struct StopCase {
  extended x;
  int code;
};

class ObjectiveStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(ObjectiveStopTest, StopsWithTheCode) {
  EXPECT_EQ(StopCode([] { F(GetParam().x); }), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Range, ObjectiveStopTest,
    testing::Values(StopCase{-34000, 0}, StopCase{-34010, kFloatOverflow},  // the product overflows
                    StopCase{-34069.7L, kFloatOverflow},  // the exponential itself overflows
                    StopCase{-1e6L, kFloatOverflow},
                    StopCase{-1e3000L, kFloatOverflow},  // 2x^2 overflows first
                    StopCase{1e3000L, kFloatOverflow},   // also positive: not 0 times infinity
                    StopCase{1e4931L, kFloatOverflow},   // 18x overflows, never inf - inf
                    StopCase{-kLargest, kFloatOverflow}));

// The report names F's check, 0002:001A or 0002:0022, whichever path found
// the flag; reports that users send quote these.
TEST(ObjectiveTest, StopsAtThePlaceOfTheCheck) {
  const struct {
    extended x;
    unsigned statement;
  } cases[] = {{1e3000L, 0x1A}, {1e4931L, 0x1A},   {-1e3000L, 0x1A},  // the polynomial's terms
               {-34010, 0x22},  {-34069.7L, 0x22}, {-1e6L, 0x22}};  // the product, the exponential
  for (const auto& c : cases) {
    try {
      F(c.x);
      ADD_FAILURE() << "no stop at " << static_cast<double>(c.x);
    } catch (const RunError& e) {
      EXPECT_EQ(e.where.unit, kUnitObjective) << static_cast<double>(c.x);
      EXPECT_EQ(e.where.statement, c.statement) << static_cast<double>(c.x);
    }
  }
}

TEST(ObjectiveTest, StartsFromCleanFlags) {
  RaiseFlags(FE_OVERFLOW);  // left over from elsewhere
  EXPECT_EQ(StopCode([] { F(1); }), 0);
}

}  // namespace
