// Every bit of F, of the search's results and of the numbers the plot draws.
//
// The expected patterns come from tools/bit_reference.cpp, which computes
// them with MPFR alone: each of F's operations at 64 bits, rounded to
// nearest even in the 80-bit range with denormals, the exponential MPFR's
// correctly rounded one, the search step by step in the same arithmetic, and
// the 6-byte real rounded to 40 bits, halves away from zero.  To regenerate,
// build and run that tool from the repository's root (its top comment says
// how) and paste its four blocks into the tables below.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "numeric/extended.h"
#include "numeric/golden_section.h"
#include "numeric/objective.h"
#include "numeric/real6.h"
#include "numeric/round.h"
#include "plot/plot_numbers.h"

namespace {

constexpr StopPlace kTestPlace{0x00FF, 0x1234};  // no statement of the program

struct Bits {
  std::uint64_t significand;
  std::uint16_t signExponent;
};

extended Value(Bits b) { return FromBits({b.significand, b.signExponent}); }

testing::AssertionResult SameBits(extended got, Bits want) {
  const ExtendedBits b = BitsOf(got);
  if (b.significand == want.significand && b.signExponent == want.signExponent) {
    return testing::AssertionSuccess();
  }
  char text[96];
  std::snprintf(text, sizeof text, "got %04X:%016llX, want %04X:%016llX", b.signExponent,
                static_cast<unsigned long long>(b.significand), want.signExponent,
                static_cast<unsigned long long>(want.significand));
  return testing::AssertionFailure() << text;
}

// F across its range: both signs, the roots' and the minimum's neighbourhood,
// next to the overflow of the product (-34004), and where e^(-x/3) is a
// denormal (34069), F is one (34150) or both are 0.
struct FValue {
  const char* x;  // as typed; the argument is the extended nearest to it
  Bits argument, result;
};
constexpr FValue kFValues[] = {
    {"0", {0x0000000000000000u, 0x0000}, {0xD800000000000000u, 0x4003}},
    {"1", {0x8000000000000000u, 0x3FFF}, {0xFC3811C8070114FEu, 0x4001}},
    {"-1", {0x8000000000000000u, 0xBFFF}, {0x8330047425C8D002u, 0x4005}},
    {"1.9019237886", {0xF3723D1BC2BDD011u, 0x3FFF}, {0x8D7CD935F4A17875u, 0x3FDF}},
    {"3.5313730", {0xE20203E63E8DDA49u, 0x4000}, {0xE53E9FF90F670FBBu, 0xC000}},
    {"3.5322315", {0xE21014B599AA6091u, 0x4000}, {0xE53E9D740E2F0F3Cu, 0xC000}},
    {"11.47", {0xB7851EB851EB851Fu, 0x4002}, {0xEA097BBD1B25D77Fu, 0x3FFF}},
    {"15.95", {0xFF33333333333333u, 0x4002}, {0x9C46F37EEBAF4C08u, 0x3FFF}},
    {"100", {0xC800000000000000u, 0x4005}, {0x85CD496C5A1B1F0Cu, 0x3FDD}},
    {"-100", {0xC800000000000000u, 0xC005}, {0xB57AB141F0A076F5u, 0x403D}},
    {"-34004", {0x84D4000000000000u, 0xC00E}, {0xBEA068CDAD9F6D79u, 0x7FFE}},
    {"34069", {0x8515000000000000u, 0x400E}, {0xA7496E395F75075Du, 0x001E}},
    {"34150", {0x8566000000000000u, 0x400E}, {0x002B6B5BAF2003ADu, 0x0000}},
    {"34200", {0x8598000000000000u, 0x400E}, {0x0000000000000000u, 0x0000}},
    {"40000", {0x9C40000000000000u, 0x400E}, {0x0000000000000000u, 0x0000}},
};

TEST(BitExactTest, FValues) {
  for (const FValue& c : kFValues) EXPECT_TRUE(SameBits(F(Value(c.argument)), c.result)) << c.x;
}

extended Constant(extended) { return 1; }
extended Identity(extended x) { return x; }
extended Negated(extended x) { return -x; }

// XMin of every search that golden_section_test.cpp runs.
struct SearchResult {
  const char* name;
  Bits a, b, eps;
  RealFunction g;
  Bits xmin;
};
const SearchResult kSearches[] = {
    {"TypicalRun",
     {0x8000000000000000u, 0x3FFF},
     {0xA000000000000000u, 0x4002},
     {0x83126E978D4FDF3Bu, 0x3FF6},
     F,
     {0xE21014CB91C2D8FDu, 0x4000}},
    {"FinerTolerance",
     {0x8000000000000000u, 0x3FFF},
     {0xA000000000000000u, 0x4002},
     {0x83126E978D4FDF3Bu, 0x3FF5},
     F,
     {0xE2004F1064657D8Fu, 0x4000}},
    {"OneStepDropsTheLeftPart",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0x8000000000000000u, 0x3FFE},
     F,
     {0xC3910C98697D5F9Fu, 0x3FFE}},
    {"ConstantCreepsLeft",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0xA3D70A3D70A3D70Au, 0x3FF8},
     Constant,
     {0xA4A88B3462185F76u, 0x3FF7}},
    {"IncreasingCreepsLeft",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0xA3D70A3D70A3D70Au, 0x3FF8},
     Identity,
     {0xA4A88B3462185F76u, 0x3FF7}},
    {"DecreasingCreepsRight",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0xA3D70A3D70A3D70Au, 0x3FF8},
     Negated,
     {0xFEB6AEE9973BCF41u, 0x3FFE}},
    {"FallingSideEndsRight",
     {0xA000000000000000u, 0x4002},
     {0xA000000000000000u, 0x4003},
     {0x83126E978D4FDF3Bu, 0x3FF6},
     F,
     {0x9FFDCF55FBBD52ECu, 0x4003}},
    {"EmptyInterval",
     {0x8000000000000000u, 0x4000},
     {0x8000000000000000u, 0x4000},
     {0x83126E978D4FDF3Bu, 0x3FF6},
     F,
     {0x8000000000000000u, 0x4000}},
    {"BackwardsTakesTheLowerValue",
     {0xA000000000000000u, 0x4002},
     {0x8000000000000000u, 0x3FFF},
     {0x83126E978D4FDF3Bu, 0x3FF6},
     F,
     {0x8E0196D8F4F93BC1u, 0x4001}},
    {"ShortIncreasingTakesLeft",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0x8000000000000000u, 0x3FFF},
     Identity,
     {0xC3910C2C5E2CDC02u, 0x3FFD}},
    {"ShortDecreasingTakesRight",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0x8000000000000000u, 0x3FFF},
     Negated,
     {0x9E3779E9D0E991FFu, 0x3FFE}},
    {"ShortTieTakesLeft",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0x8000000000000000u, 0x3FFF},
     Constant,
     {0xC3910C2C5E2CDC02u, 0x3FFD}},
    {"JustAtTolerance",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0x9E3779E9D0E991FFu, 0x3FFE},
     F,
     {0x9E3779E9D0E991FFu, 0x3FFE}},
    {"ZeroOnF",
     {0x8000000000000000u, 0x3FFF},
     {0xA000000000000000u, 0x4002},
     {0x0000000000000000u, 0x0000},
     F,
     {0xE202036C7CE505B5u, 0x4000}},
    {"ZeroConstant",
     {0x0000000000000000u, 0x0000},
     {0x8000000000000000u, 0x3FFF},
     {0x0000000000000000u, 0x0000},
     Constant,
     {0xAED1B644C560F792u, 0xBFE6}},
    {"NegativeOnF",
     {0x8000000000000000u, 0x3FFF},
     {0xA000000000000000u, 0x4002},
     {0x8000000000000000u, 0xBFFF},
     F,
     {0xE202036C7CE505B5u, 0x4000}},
    {"NegativeBackwards",
     {0xA000000000000000u, 0x4002},
     {0x8000000000000000u, 0x3FFF},
     {0xC800000000000000u, 0xC005},
     Identity,
     {0x8000005CB848B07Eu, 0x3FFF}},
    {"NegativeOnAPoint",
     {0xA000000000000000u, 0x4001},
     {0xA000000000000000u, 0x4001},
     {0x8000000000000000u, 0xBFFF},
     F,
     {0xA000000000000000u, 0x4001}},
};

TEST(BitExactTest, SearchResults) {
  for (const SearchResult& c : kSearches) {
    EXPECT_TRUE(SameBits(GoldenSection(Value(c.a), Value(c.b), Value(c.eps), c.g), c.xmin))
        << c.name;
  }
}

using Bytes = std::array<std::uint8_t, 6>;

// The axes' labels: the real6 product of the tick distance 63 i and the
// real6 scale, as DrawAxes forms them.
struct TickLabel {
  int i;
  Bytes bytes;
};
constexpr TickLabel kTickLabels[] = {
    {-5, {0x84, 0x00, 0x00, 0x00, 0x00, 0xFC}}, {-4, {0x84, 0x9A, 0x99, 0x99, 0x99, 0xC9}},
    {-3, {0x84, 0x33, 0x33, 0x33, 0x33, 0x97}}, {-2, {0x83, 0x9A, 0x99, 0x99, 0x99, 0xC9}},
    {-1, {0x82, 0x9A, 0x99, 0x99, 0x99, 0xC9}}, {1, {0x82, 0x9A, 0x99, 0x99, 0x99, 0x49}},
    {2, {0x83, 0x9A, 0x99, 0x99, 0x99, 0x49}},  {3, {0x84, 0x33, 0x33, 0x33, 0x33, 0x17}},
    {4, {0x84, 0x9A, 0x99, 0x99, 0x99, 0x49}},  {5, {0x84, 0x00, 0x00, 0x00, 0x00, 0x7C}},
};

TEST(BitExactTest, TickLabels) {
  for (const TickLabel& c : kTickLabels) {
    EXPECT_EQ(Real6Multiply(Real6FromInt(63 * c.i), PixelUnitReal6, kTestPlace).bytes, c.bytes)
        << c.i;
  }
}

// The marker of each search on F, as MarkMinimum derives it: the column
// x / PixelUnit and the height h = F(x) / PixelUnit rounded, and the two
// labels' real6 of x and of h * PixelUnit.
struct Marker {
  const char* search;
  std::int32_t column, height;
  Bytes abscissa, ordinate;
};
constexpr Marker kMarkers[] = {
    {"TypicalRun",
     71,
     -72,
     {0x82, 0x92, 0xCB, 0x14, 0x10, 0x62},
     {0x82, 0x06, 0x74, 0x9D, 0x3E, 0xE5}},
    {"FinerTolerance",
     71,
     -72,
     {0x82, 0x64, 0x10, 0x4F, 0x00, 0x62},
     {0x82, 0x8F, 0xEF, 0x9F, 0x3E, 0xE5}},
    {"OneStepDropsTheLeftPart",
     15,
     224,
     {0x80, 0x69, 0x98, 0x0C, 0x91, 0x43},
     {0x84, 0x7C, 0x89, 0xCE, 0xCE, 0x32}},
    {"FallingSideEndsRight",
     400,
     12,
     {0x85, 0xFC, 0x55, 0xCF, 0xFD, 0x1F},
     {0x80, 0xC0, 0x99, 0xB5, 0x2D, 0x18}},
    {"EmptyInterval",
     40,
     -10,
     {0x82, 0x00, 0x00, 0x00, 0x00, 0x00},
     {0x80, 0x74, 0xE7, 0x4D, 0x6F, 0x83}},
    {"BackwardsTakesTheLowerValue",
     89,
     -61,
     {0x83, 0xF5, 0xD8, 0x96, 0x01, 0x0E},
     {0x82, 0x86, 0x62, 0x8D, 0xB7, 0xC4}},
    {"JustAtTolerance",
     12,
     271,
     {0x80, 0xD1, 0xE9, 0x79, 0x37, 0x1E},
     {0x84, 0xF3, 0x44, 0xE2, 0xA9, 0x58}},
    {"ZeroOnF",
     71,
     -72,
     {0x82, 0x7D, 0x6C, 0x03, 0x02, 0x62},
     {0x82, 0x0F, 0xF9, 0x9F, 0x3E, 0xE5}},
    {"NegativeOnF",
     71,
     -72,
     {0x82, 0x7D, 0x6C, 0x03, 0x02, 0x62},
     {0x82, 0x0F, 0xF9, 0x9F, 0x3E, 0xE5}},
    {"NegativeOnAPoint",
     100,
     -49,
     {0x83, 0x00, 0x00, 0x00, 0x00, 0x20},
     {0x82, 0xE6, 0x0D, 0xFE, 0x24, 0x9D}},
};

TEST(BitExactTest, Markers) {
  for (const Marker& c : kMarkers) {
    extended x = 0;
    for (const SearchResult& s : kSearches) {
      if (std::string_view(s.name) == c.search) x = Value(s.xmin);
    }
    const extended h = F(x) / PixelUnit;
    EXPECT_EQ(RoundToInt(x / PixelUnit, kTestPlace), c.column) << c.search;
    EXPECT_EQ(RoundToInt(h, kTestPlace), c.height) << c.search;
    EXPECT_EQ(ExtendedToReal6(x, kTestPlace).bytes, c.abscissa) << c.search;
    EXPECT_EQ(ExtendedToReal6(h * PixelUnit, kTestPlace).bytes, c.ordinate) << c.search;
  }
}

}  // namespace
