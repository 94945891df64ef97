#include "numeric/round.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "numeric_test_support.h"

namespace {

struct RoundCase {
  extended x;
  std::int32_t rounded;
};

class RoundToIntTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntTest, NearestWithHalvesToEven) {
  EXPECT_EQ(RoundToInt(GetParam().x, kTestPlace), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToIntTest,
    testing::Values(RoundCase{2.5L, 2}, RoundCase{3.5L, 4}, RoundCase{-2.5L, -2},
                    RoundCase{-71.64L, -72}, RoundCase{0.5L, 0}, RoundCase{-0.5L, 0},
                    RoundCase{1.4999999L, 1}, RoundCase{2147483647.4L, 2147483647},
                    RoundCase{-2147483648.0L, -2147483647 - 1},
                    RoundCase{-2147483648.5L, -2147483647 - 1},  // the even neighbour
                    RoundCase{kSmallestDenormal, 0}));

class RoundToIntRangeTest : public testing::TestWithParam<extended> {};

TEST_P(RoundToIntRangeTest, OutsideThe32BitRangeIs207) {
  EXPECT_EQ(StopCode([] { RoundToInt(GetParam(), kTestPlace); }), kInvalidFloatOperation);
}

// 2147483647.5 is a half whose even neighbour is 2^31, one past the top, so it stops, while
// -2147483648.5 goes to -2^31 and fits.
INSTANTIATE_TEST_SUITE_P(Values, RoundToIntRangeTest,
                         testing::Values(2147483648.0L, 2147483647.5L, -2147483648.6L,
                                         -2147483649.0L, 1e20L, -kLargest, kInfinity, kQuietNaN));

TEST(RoundToIntTest, StopsAtTheCallersStatement) {
  try {
    RoundToInt(1e10L, kTestPlace);
    FAIL() << "no stop";
  } catch (const RunError& e) {
    EXPECT_EQ(e.where.unit, kTestPlace.unit);
    EXPECT_EQ(e.where.statement, kTestPlace.statement);
  }
}

}  // namespace
