#include "plot/curve.h"

#include <cmath>

#include "numeric/golden_section.h"
#include "numeric/objective.h"
#include "numeric/run_error.h"
#include "plot/plot_numbers.h"
#include "tests/plot/screen_fixture.h"

namespace {

constexpr StopPlace kTestPlace{0x00FF, 0x1234};  // no statement of the program

using CurveTest = ScreenTest;

TEST_F(CurveTest, PixelUnitsAreTheNearestTo005) {
  const ExtendedBits bits = BitsOf(PixelUnit);
  EXPECT_EQ(bits.significand, 0xCCCCCCCCCCCCCCCDull);
  EXPECT_EQ(bits.signExponent, 0x3FFA);
  EXPECT_EQ(PixelUnit, 0.05L);
  EXPECT_EQ(PixelUnitReal6.bytes, ExtendedToReal6(0.05L, kTestPlace).bytes);
}

TEST_F(CurveTest, TracesThreeHundredVerticesOverTheRightHalf) {
  ResetDrawing();
  PlotCurve();

  // Every vertex is lit: frame column i at the height F(i * 0.05) / 0.05.
  for (int i = 20; i <= 319; ++i) {
    const long double x = i == 20 ? 1.0L : i * 0.05L;
    const long height = std::lround(static_cast<long double>(F(x) / 0.05L));
    ASSERT_EQ(Pixel(319 + i, 239 - static_cast<int>(height)), 15) << "vertex " << i;
  }
  // First vertex at height 158, last at 24, lowest at -72 from i = 69 to 72.
  EXPECT_EQ(Pixel(339, 81), 15);
  EXPECT_EQ(Pixel(638, 215), 15);
  for (int column = 388; column <= 391; ++column) EXPECT_EQ(Pixel(column, 311), 15);

  const PixelRect lit = InkBox(0, 0, 639, 479);
  EXPECT_EQ(lit.x1, 339);
  EXPECT_EQ(lit.x2, 638);
  EXPECT_EQ(lit.y1, 81);
  EXPECT_EQ(lit.y2, 311);
  // A polyline with a vertex in each column leaves no column empty.
  for (int column = 339; column <= 638; ++column) {
    ASSERT_FALSE(InkBox(column, 0, column, 479).Empty()) << "column " << column;
  }
}

TEST_F(CurveTest, MarksTheMinimumOfTheTypicalRun) {
  const extended xmin = GoldenSection(1, 10, 0.002L, F);
  ResetDrawing();
  MarkMinimum(xmin, 0.002L);
  const auto drawn = Snapshot();

  // Column 71 (screen 390): the abscissa 10 pixels above the axis, the value
  // 5 pixels below the point at height -72, and the line between.
  ResetDrawing();
  OutTextXY(390, 229, "3.532");
  OutTextXY(390, 316, "-3.582");
  Line(390, 239, 390, 311);
  EXPECT_TRUE(SameAsScreen(*drawn));
}

struct MarkerCase {
  const char* what;
  extended x;
  int column;            // screen column of the marker
  const char* abscissa;  // the first label, at row 229
  const char* value;     // the second label (nullptr: off the screen)
  int valueRow;
  int lineTop, lineBottom;  // screen rows of the line, when on the screen
};

TEST_F(CurveTest, MarkersOffTheCurveAreCutByTheScreen) {
  const MarkerCase cases[] = {
      // F(0) = 27, height 540: the line is cut at row 0, the value label is
      // wholly above the screen.
      {"x = 0", 0.0L, 319, "0.000", nullptr, 0, 0, 239},
      // Left of the y axis: the labels still run to the right.
      {"x = -2", -2.0L, 279, "-2.000", nullptr, 0, 0, 239},
      // Column 65671 is handed on as its low 16 bits, 135; F is about 0.
      {"16-bit wrap", 3283.55L, 454, "3283.550", "0.000", 244, 239, 239},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDrawing();
    MarkMinimum(c.x, 0.002L);
    const auto drawn = Snapshot();

    ResetDrawing();
    OutTextXY(c.column, 229, c.abscissa);
    if (c.value != nullptr) OutTextXY(c.column, c.valueRow, c.value);
    Line(c.column, c.lineTop, c.column, c.lineBottom);
    EXPECT_TRUE(SameAsScreen(*drawn));
  }
}

TEST_F(CurveTest, MarkerBeyondTheRightEdgeDrawsNothing) {
  // The minimum of the run on [10, 20]: column 400, screen column 719.
  ResetDrawing();
  MarkMinimum(GoldenSection(10, 20, 0.002L, F), 0.002L);
  EXPECT_TRUE(InkBox(0, 0, 639, 479).Empty());
}

TEST_F(CurveTest, WholeNumbersWhenEpsAsksForNoDecimals) {
  ResetDrawing();
  MarkMinimum(3.936L, 1.0L);
  const auto drawn = Snapshot();

  ResetDrawing();
  const int height =
      static_cast<int>(std::lround(static_cast<long double>(F(3.936L) / 0.05L)));  // -69
  OutTextXY(398, 229, "4");
  OutTextXY(398, 239 - height + 5, "-3");
  Line(398, 239, 398, 239 - height);
  EXPECT_TRUE(SameAsScreen(*drawn));
}

TEST_F(CurveTest, CoordinatesBeyond32BitsStopTheRun) {
  struct Case {
    const char* what;
    extended x;
  } cases[] = {
      {"abscissa", 1e9L},  // column 2e10
      {"height", -40.0L},  // F about 2.45e9, height about 4.9e10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetDrawing();
    try {
      MarkMinimum(c.x, 0.002L);
      ADD_FAILURE() << "no stop";
    } catch (const RunError& error) {
      EXPECT_EQ(error.code, kInvalidFloatOperation);
    }
    EXPECT_TRUE(InkBox(0, 0, 639, 479).Empty());
  }
}

}  // namespace
