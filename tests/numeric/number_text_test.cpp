/*
 * Checks how extended values become decimal text, and the scaling by powers of ten in the same
 * numeric code. Typed strings are read into values, formatted with a width and a number of
 * decimals, and compared character by character. One suite chains the whole run: the tolerance
 * sets both the search's precision and the decimals of the printed line. The scaling tests take
 * the C library's strtold as reference where exact results are expected, and a relative tolerance
 * beyond that.
 */
#include "numeric/number_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numeric/decimal_places.h"
#include "numeric/float_check.h"
#include "numeric/golden_section.h"
#include "numeric/objective.h"
#include "numeric/power_of_ten.h"
#include "numeric_test_support.h"

namespace {

// The string copies the characters while the temporary FixedText that View looks into is still
// alive.
std::string Text(extended x, int width, int decimals) {
  return std::string(FixedText(x, width, decimals).View());
}

struct TextCase {
  std::string typed;
  int decimals;
  std::string text;
};

class FixedTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(FixedTextTest, OfTheTypedValue) {
  EXPECT_EQ(Text(Typed(GetParam().typed), 1, GetParam().decimals), GetParam().text)
      << "typed: " << GetParam().typed;
}

// Halves round away from zero: 2.5 gives 3 and -9.5 gives -10. A negative value keeps its sign
// even when all the digits shown are zero. Decimals stop at 18, so asking for 25 gives the same
// text as 18. From 1e36 on, the exponent form with 17 decimals appears whatever was asked, with a
// blank in the sign's place for positive values.
INSTANTIATE_TEST_SUITE_P(
    Typed, FixedTextTest,
    testing::Values(TextCase{"0.001", 3, "0.001"}, TextCase{"0.0005", 3, "0.001"},
                    TextCase{"0.00049", 3, "0.000"}, TextCase{"0.0006", 3, "0.001"},
                    TextCase{"1.9995", 3, "2.000"}, TextCase{"9.9999", 3, "10.000"},
                    TextCase{"99.995", 2, "100.00"}, TextCase{"0.15", 1, "0.2"},
                    TextCase{"0.0625", 2, "0.06"}, TextCase{"0.125", 2, "0.13"},
                    TextCase{"12.6", 2, "12.60"}, TextCase{"123.456", 1, "123.5"},
                    TextCase{"123456789.125", 2, "123456789.13"}, TextCase{"2.5", 0, "3"},
                    TextCase{"0.5", 0, "1"}, TextCase{"-0.4", 0, "-0"},
                    TextCase{"-1234.5", 0, "-1235"}, TextCase{"-0.004", 2, "-0.00"},
                    TextCase{"-1e-10", 3, "-0.000"}, TextCase{"0.001", 18, "0.001000000000000000"},
                    TextCase{"0.001", 25, "0.001000000000000000"},
                    TextCase{"1e35", 2, "100000000000000000000000000000000000.00"},
                    TextCase{"1e36", 2, " 1.00000000000000000E+0036"},
                    // Beyond the table: signs, zeros and the carry out of the first digit.
                    TextCase{"-1e36", 2, "-1.00000000000000000E+0036"},
                    TextCase{"1.5e300", 0, " 1.50000000000000000E+0300"},
                    TextCase{"-0", 2, "-0.00"}, TextCase{"0", 0, "0"}, TextCase{"0", 3, "0.000"},
                    TextCase{"1e-4950", 3, "0.000"},  // a denormal shows as zero
                    TextCase{"0.95", 0, "1"}, TextCase{"0.4", 0, "0"}, TextCase{"0.05", 1, "0.1"},
                    TextCase{"0.0004", 3, "0.000"}, TextCase{"999.9996", 3, "1000.000"},
                    TextCase{"-9.5", 0, "-10"}, TextCase{"3.532", 3, "3.532"},
                    TextCase{"1e-20", 18, "0.000000000000000000"},
                    TextCase{"12345678901234567890", 1, "12345678901234567900.0"}));

// 10/3 spends one of its 18 digits before the point, so the eighteenth decimal is a filler 0. In
// 1/3 the leading 0 is not significant, and all 18 decimals are real digits.
TEST(FixedTextTest, ThirdsKeepEighteenSignificantDigits) {
  EXPECT_EQ(Text(10.0L / 3, 1, 18), "3.333333333333333330");
  EXPECT_EQ(Text(1.0L / 3, 1, 18), "0.333333333333333333");
}

TEST(FixedTextTest, WidthPadsOnTheLeftAndNeverCuts) {
  EXPECT_EQ(Text(1.5L, 6, 2), "  1.50");
  EXPECT_EQ(Text(-1.5L, 6, 2), " -1.50");
  EXPECT_EQ(Text(123.456L, 2, 1), "123.5");
  EXPECT_EQ(Text(7, 0, 0), "7");
  EXPECT_EQ(Text(7, -5, 0), "7");
  EXPECT_EQ(FixedText(7, 300, 0).length, 255);  // a text holds at most 255 characters
}

// The three calls cover the fixed form, the exponent form and a denormal. The flag raised
// beforehand must survive them, and nothing may be added, not even inexact.
TEST(FixedTextTest, LeavesTheCallersFlags) {
  ClearFloatFlags();
  RaiseFlags(FE_DIVBYZERO);
  Text(1.0L / 3, 1, 5);
  Text(kLargest, 1, 18);
  Text(kSmallestDenormal * 3, 1, 18);
  EXPECT_EQ(RaisedFlags(), FE_DIVBYZERO);
  ClearFloatFlags();
}

TEST(FixedTextTest, ExtremesOfTheRange) {
  const std::string largest = Text(kLargest, 1, 0);
  EXPECT_EQ(largest.substr(0, 17), " 1.18973149535723");
  // The sign place, "1." and 17 decimals fill positions 0 to 19, so the exponent starts at 20. The
  // last three decimals, at 17 to 19, are left unchecked.
  EXPECT_EQ(largest.substr(20), "E+4932");
  EXPECT_EQ(Text(kSmallestNormal, 1, 2), "0.00");
}

// The run's result line for the answers typed, as the driver forms it.
struct RunCase {
  std::string eps, a, b;
  std::string line;
};

class ResultLineTest : public testing::TestWithParam<RunCase> {};

TEST_P(ResultLineTest, OfTheTypedAnswers) {
  const extended eps = Typed(GetParam().eps);
  const extended x = GoldenSection(Typed(GetParam().a), Typed(GetParam().b), eps, F);
  const int d = DecimalPlaces(eps);
  EXPECT_EQ("F(" + Text(x, 1, d) + ") = " + Text(F(x), 1, d), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Runs, ResultLineTest,
                         testing::Values(RunCase{"0.002", "1", "10", "F(3.532) = -3.582"},
                                         RunCase{"0.001", "1", "10", "F(3.531) = -3.582"},
                                         RunCase{"0.5", "1", "10", "F(3.7) = -3.5"},
                                         RunCase{"1", "1", "10", "F(4) = -3"},
                                         RunCase{"0.0001", "0", "5", "F(3.5313) = -3.5819"},
                                         RunCase{"0.002", "10", "20", "F(19.999) = 0.594"}));

// The table's powers are the extended values nearest to 10^8 ... 10^4096; the
// C library's reading of decimal text is correctly rounded.
TEST(ScaleByPowerOfTenTest, TableHoldsTheNearestPowers) {
  // Doubling p visits 8, 16, 32 and so on up to 4096, the powers the table holds.
  for (int p = 8; p <= 4096; p *= 2) {
    const std::string text = "1e" + std::to_string(p);
    const extended expected = std::strtold(text.c_str(), nullptr);
    EXPECT_EQ(BitsOf(ScaleByPowerOfTen(1, static_cast<std::int16_t>(p))).significand,
              BitsOf(expected).significand)
        << text;
    EXPECT_EQ(ScaleByPowerOfTen(1, static_cast<std::int16_t>(p)), expected) << text;
  }
}

// 10^27 is the largest power of ten that is exact in 64 bits, because 5^27 is below 2^64 and 5^28
// is not. Multiplying or dividing by an exact power needs only one rounding. The value
// 9007199254740993 is 2^53 + 1, which a detour through double would change.
TEST(ScaleByPowerOfTenTest, CorrectlyRoundedUpToTheTwentySeventhPower) {
  for (long long v : {1LL, 7LL, 123456789LL, 9007199254740993LL, 1234567890123456789LL}) {
    for (int k = -27; k <= 27; ++k) {
      const std::string text = std::to_string(v) + "e" + std::to_string(k);
      EXPECT_EQ(ScaleByPowerOfTen(static_cast<extended>(v), static_cast<std::int16_t>(k)),
                std::strtold(text.c_str(), nullptr))
          << text;
    }
  }
}

// An exponent of 4500 exceeds the largest table power, 4096, so more than one power is needed and
// the result is only close. The results near 1e500 and 1e-500 lie outside double's range, hence
// the division before the cast.
TEST(ScaleByPowerOfTenTest, BeyondTheLargestTablePower) {
  EXPECT_EQ(ScaleByPowerOfTen(2.5L, 0), 2.5L);
  const extended up = ScaleByPowerOfTen(1e-4000L, 4500);
  EXPECT_NEAR(static_cast<double>(up / 1e500L), 1.0, 1e-15);
  const extended down = ScaleByPowerOfTen(1e4000L, -4500);
  EXPECT_NEAR(static_cast<double>(down / 1e-500L), 1.0, 1e-15);
}

// 10^4933 is above the largest extended, about 1.19e4932, and becomes infinity. 10^-4960 is below
// half the smallest denormal and becomes 0, while 10^-4950 survives as a denormal.
TEST(ScaleByPowerOfTenTest, OverflowAndUnderflowPassQuietly) {
  ClearFloatFlags();
  EXPECT_TRUE(IsInfinite(ScaleByPowerOfTen(1, 4933)));
  EXPECT_EQ(ScaleByPowerOfTen(1, -4960), 0);
  EXPECT_GT(ScaleByPowerOfTen(1, -4950), 0);
  EXPECT_EQ(RaisedFlags(), 0);
}

}  // namespace
