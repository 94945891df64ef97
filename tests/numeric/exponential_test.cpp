// Exp's values that the comparison with MPFR does not reach: infinities,
// NaNs, zeros and the arguments beyond the limits.  Its rounding everywhere
// else is checked against MPFR (exponential_mpfr_test.cpp).
#include "numeric/exponential.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "numeric/float_check.h"

namespace {

constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

// The expected bits of Exp(u), and whether the call must leave FloatTrapPending up. Only the
// finite arguments that are too large expect the flag: plus infinity gives infinity without it.
struct SpecialCase {
  const char* name;
  ExtendedBits u;
  ExtendedBits result;
  bool overflow;
};

class ExpSpecialTest : public testing::TestWithParam<SpecialCase> {};

// Clearing first makes the flag read afterwards the call's own, and clearing again keeps an
// expected overflow from reaching the next case. The result is compared as bits because a NaN is
// unequal to itself and -0 equals 0 as values.
TEST_P(ExpSpecialTest, GivesTheValueAndTheFlag) {
  const SpecialCase& c = GetParam();
  ClearFloatFlags();
  const ExtendedBits got = BitsOf(Exp(FromBits(c.u)));
  EXPECT_EQ(FloatTrapPending(), c.overflow);
  ClearFloatFlags();
  EXPECT_EQ(got.signExponent, c.result.signExponent);
  EXPECT_EQ(got.significand, c.result.significand);
}

// The format stores its leading 1 explicitly, so 1.0 is 2^63 with the bias 0x3FFF as exponent.
// Infinity keeps that bit too.
constexpr ExtendedBits kOne{kLeadingBit, 0x3FFF};
constexpr ExtendedBits kZero{0, 0};
constexpr ExtendedBits kInfinity{kLeadingBit, 0x7FFF};
constexpr ExtendedBits kQuietNaN{0xC000000000000000u, 0x7FFF};

// 11400 lies between 2^13 and 2^14, so shifting it left by 50 puts its top bit at 63, and 0xC00C
// is the sign plus 16383 + 13. e^-11400 is below half the smallest denormal and rounds to 0.
INSTANTIATE_TEST_SUITE_P(
    Values, ExpSpecialTest,
    testing::Values(SpecialCase{"Zero", kZero, kOne, false},
                    SpecialCase{"MinusZero", {0, 0x8000}, kOne, false},
                    SpecialCase{"Denormal", {1, 0x8000}, kOne, false},
                    SpecialCase{"PlusInfinity", kInfinity, kInfinity, false},
                    SpecialCase{"MinusInfinity", {kLeadingBit, 0xFFFF}, kZero, false},
                    SpecialCase{"QuietNaN", kQuietNaN, kQuietNaN, false},
                    // 2^14 and the largest extended: beyond the limits.
                    SpecialCase{"Overflows", {kLeadingBit, 0x400D}, kInfinity, true},
                    SpecialCase{"LargestOverflows", {~std::uint64_t{0}, 0x7FFE}, kInfinity, true},
                    SpecialCase{"MinusLargestIsZero", {~std::uint64_t{0}, 0xFFFE}, kZero, false},
                    SpecialCase{
                        "Minus11400IsZero", {std::uint64_t{11400} << 50, 0xC00C}, kZero, false}),
    [](const testing::TestParamInfo<SpecialCase>& info) { return info.param.name; });

}  // namespace
