#include "numeric/decimal_places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/real6.h"
#include "numeric_test_support.h"

namespace {

struct DecimalsCase {
  std::vector<std::string> typed;
  int decimals;
};

class DecimalPlacesTest : public testing::TestWithParam<DecimalsCase> {};

TEST_P(DecimalPlacesTest, OfTheTypedValue) {
  for (const std::string& text : GetParam().typed) {
    EXPECT_EQ(DecimalPlaces(Typed(text)), GetParam().decimals) << "typed: " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DecimalPlacesTest,
    testing::Values(
        DecimalsCase{{"1", "2", "10", "1.5"}, 0},
        DecimalsCase{{"0.999", "0.95", "0.5", "0.25", "0.2", "0.11", "0.1"}, 1},
        DecimalsCase{{"0.09", "0.05", "0.02", "0.01"}, 2},
        DecimalsCase{{"0.005", "0.003", "0.002", "0.0015", "0.001", "1e-3", ".001", "0.0010"}, 3},
        DecimalsCase{{"0.0005", "0.0002", "0.00011", "0.0001"}, 4},
        // Read as a value just below the thirtieth repeated quotient.
        DecimalsCase{{"1e-30"}, 31},
        // The powers reach zero after 4951 divisions, counted modulo 256.
        DecimalsCase{{"0", "-0"}, 87},
        // Negative values end where zero does, instead of never.
        DecimalsCase{{"-0.002", "-1", "-1e4000"}, 87}));

TEST(DecimalPlacesTest, PowersOfTenUpTo29) {
  for (int n = 5; n <= 29; ++n) {
    EXPECT_EQ(DecimalPlaces(Typed("1e-" + std::to_string(n))), n) << "1e-" << n;
  }
}

TEST(DecimalPlacesTest, BelowTheSmallestNormalValue) {
  // A denormal is at or above the 4950th quotient.
  EXPECT_EQ(DecimalPlaces(Typed("1e-4950")), 4950 % 256);
}

struct Real6DecimalsCase {
  extended value;
  int decimals;
};

class Real6DecimalPlacesTest : public testing::TestWithParam<Real6DecimalsCase> {};

TEST_P(Real6DecimalPlacesTest, OfTheRealValue) {
  EXPECT_EQ(DecimalPlaces(ExtendedToReal6(GetParam().value, kTestPlace)), GetParam().decimals);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Real6DecimalPlacesTest,
    testing::Values(Real6DecimalsCase{0.05L, 2},  // the plot scale
                    Real6DecimalsCase{1, 0}, Real6DecimalsCase{10, 0}, Real6DecimalsCase{0.5L, 1},
                    Real6DecimalsCase{0.1L, 1},
                    // The third real6 quotient lies above the real6 nearest to 0.001.
                    Real6DecimalsCase{0.001L, 4},
                    // The quotient underflows to the real6 zero after 39 divisions.
                    Real6DecimalsCase{0, 39}, Real6DecimalsCase{-0.05L, 39},
                    Real6DecimalsCase{-1e30L, 39}));

}  // namespace
