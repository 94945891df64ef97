#include "numeric/golden_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

#include "numeric/objective.h"
#include "numeric_test_support.h"

namespace {

// Counts the evaluations the search asks for.
int gCalls = 0;
RealFunction gInner = nullptr;
extended Counted(extended x) {
  ++gCalls;
  return gInner(x);
}

extended Constant(extended) { return 1; }
extended Identity(extended x) { return x; }
extended Negated(extended x) { return -x; }

// The search on a counting wrapper of g; the number of calls is left in calls.
extended Search(extended a, extended b, extended eps, RealFunction g, int& calls) {
  gCalls = 0;
  gInner = g;
  const extended x = GoldenSection(a, b, eps, Counted);
  calls = gCalls;
  return x;
}

// 0.618034 lies in [1/2, 1), so its nearest extended has the exponent of
// that range and the significand 618034 * 2^64 / 10^6 rounded to the nearest
// integer, worked out here in integers.
TEST(GoldenSectionTest, RatioIsTheExtendedNearestTo0618034) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(618034) << 64;
  ASSERT_NE(scaled % 1000000, 500000u) << "a tie would need its own rule";
  const auto nearest = static_cast<std::uint64_t>((scaled + 500000) / 1000000);
  const ExtendedBits bits = BitsOf(kGoldenRatio);
  EXPECT_EQ(bits.significand, nearest);
  EXPECT_EQ(bits.signExponent, 0x3FFE);  // positive, in [1/2, 1)
}

struct SearchCase {
  std::string name;
  extended a, b, eps;
  RealFunction g;
  int steps;
  double result;
  double tolerance;
};

class GoldenSectionCaseTest : public testing::TestWithParam<SearchCase> {};

TEST_P(GoldenSectionCaseTest, StepsAndResult) {
  const SearchCase& c = GetParam();
  int calls = 0;
  const extended x = Search(c.a, c.b, c.eps, c.g, calls);
  EXPECT_EQ(calls, 2 + c.steps);
  EXPECT_NEAR(static_cast<double>(x), c.result, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoldenSectionCaseTest,
    testing::Values(
        SearchCase{"TypicalRun", 1, 10, 0.002L, F, 17, 3.5322315, 1e-7},
        SearchCase{"FinerTolerance", 1, 10, 0.001L, F, 18, 3.5312689, 1e-7},
        SearchCase{"OneStepDropsTheLeftPart", 0, 1, 0.5L, F, 1, 0.763932, 1e-6},
        SearchCase{"ConstantCreepsLeft", 0, 1, 0.01L, Constant, 9, 0.0050250, 1e-7},
        SearchCase{"IncreasingCreepsLeft", 0, 1, 0.01L, Identity, 9, 0.0050250, 1e-7},
        SearchCase{"DecreasingCreepsRight", 0, 1, 0.01L, Negated, 9, 0.9949750, 1e-7},
        SearchCase{"FallingSideEndsRight", 10, 20, 0.002L, F, 17, 19.9989306, 1e-7},
        // No step: the better of the two inner points, x2 = B - d or x1 = A + d.
        SearchCase{"EmptyInterval", 2, 2, 0.002L, F, 0, 2.0, 0},
        SearchCase{"BackwardsTakesTheLowerValue", 10, 1, 0.002L, F, 0, 10 - 9 * 0.618034, 1e-15},
        SearchCase{"ShortIncreasingTakesLeft", 0, 1, 1, Identity, 0, 1 - 0.618034, 1e-15},
        SearchCase{"ShortDecreasingTakesRight", 0, 1, 1, Negated, 0, 0.618034, 1e-15},
        SearchCase{"ShortTieTakesLeft", 0, 1, 1, Constant, 0, 1 - 0.618034, 1e-15},
        SearchCase{"JustAtTolerance", 0, 1, 0.618034L, F, 0, 0.618034, 1e-15}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

TEST(GoldenSectionTest, ReturnsThePointEvaluatedLast) {
  // Neither the better of the last two points nor the middle of the interval.
  static extended last;
  gInner = [](extended x) {
    last = x;
    return F(x);
  };
  gCalls = 0;
  EXPECT_EQ(GoldenSection(1, 10, 0.002L, Counted), last);
}

struct EndlessCase {
  std::string name;
  extended a, b, eps;
  RealFunction g;
};

class GoldenSectionToleranceTest : public testing::TestWithParam<EndlessCase> {};

// With no positive tolerance the loop test never turns; the search stops when
// the step no longer shrinks, after about 23700 steps.  As R is not exactly
// the golden ratio the points may drift a hair outside the interval.
TEST_P(GoldenSectionToleranceTest, EndsInsideTheInterval) {
  const EndlessCase& c = GetParam();
  int calls = 0;
  const extended x = Search(c.a, c.b, c.eps, c.g, calls);
  const extended margin = 1e-6L * Abs(c.b - c.a);
  EXPECT_GE(x, std::min(c.a, c.b) - margin);
  EXPECT_LE(x, std::max(c.a, c.b) + margin);
  EXPECT_GT(calls, 2);
  EXPECT_LT(calls, 30000);
}

INSTANTIATE_TEST_SUITE_P(Tolerances, GoldenSectionToleranceTest,
                         testing::Values(EndlessCase{"ZeroOnF", 1, 10, 0, F},
                                         EndlessCase{"ZeroConstant", 0, 1, 0, Constant},
                                         EndlessCase{"NegativeOnF", 1, 10, -1, F},
                                         EndlessCase{"NegativeBackwards", 10, 1, -100, Identity}),
                         [](const testing::TestParamInfo<EndlessCase>& info) {
                           return info.param.name;
                         });

TEST(GoldenSectionTest, ZeroToleranceFindsTheMinimumClosely) {
  int calls = 0;
  const extended x = Search(1, 10, 0, F, calls);
  EXPECT_NEAR(static_cast<double>(x), 3.5313730, 1e-6);
}

TEST(GoldenSectionTest, NegativeToleranceOnAPointTakesNoStep) {
  int calls = 0;
  EXPECT_EQ(Search(5, 5, -1, F, calls), 5);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Search(5, 5, 0, F, calls), 5);
  EXPECT_EQ(calls, 2);
}

TEST(GoldenSectionTest, IntervalBeyondTheRangeOverflows) {
  int calls = 0;
  EXPECT_EQ(StopCode([&] { Search(-kLargest, kLargest, 1, Identity, calls); }), kFloatOverflow);
  EXPECT_EQ(calls, 0);
}

TEST(GoldenSectionTest, StopsWhereFOverflows) {
  int calls = 0;
  EXPECT_EQ(StopCode([&] { Search(-100000, 0, 0.002L, F, calls); }), kFloatOverflow);
}

}  // namespace
