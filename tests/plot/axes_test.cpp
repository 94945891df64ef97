#include "plot/axes.h"

#include <set>
#include <string_view>

#include "plot/plot_numbers.h"
#include "tests/plot/screen_fixture.h"

namespace {

constexpr std::string_view kRunLabels[] = {"-15.75", "-12.60", "-9.45", "-6.30", "-3.15",
                                           "3.15",   "6.30",   "9.45",  "12.60", "15.75"};
// Tick distance from the origin for each label on the full screen (s = 63).
constexpr int kRunTicks[] = {-315, -252, -189, -126, -63, 63, 126, 189, 252, 315};

struct TextBox {
  int x, y;            // top-left corner on the screen
  std::uint16_t w, h;  // TextWidth, TextHeight in the small font
};

class AxesTest : public ScreenTest {
 protected:
  static void DrawRunAxes() { DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y"); }

  // Measured in the small font, with the style in force put back after.
  static TextBox BoxOf(int x, int y, std::string_view text) {
    TextSettingsType saved;
    GetTextSettings(saved);
    SetTextStyle(SmallFont, HorizDir, 4);
    TextBox box{x, y, TextWidth(text), TextHeight(text)};
    SetTextStyle(saved.font, saved.direction, saved.charSize);
    return box;
  }

  // The text's lit pixels lie in its box and reach into the box's top-left
  // corner, so the text stands where its corner was put.  A stroke may end
  // on the advance, one column past the width, and letters with a descender
  // (the y) reach below the text height.
  static void ExpectTextIn(const TextBox& box, std::string_view what, bool descends = false) {
    SCOPED_TRACE(std::string(what));
    ASSERT_GT(box.w, 0);
    ASSERT_GT(box.h, 0);
    const int right = box.x + box.w;
    const int bottom = box.y + box.h - 1 + (descends ? box.h / 2 + 1 : 0);
    const PixelRect lit = InkBox(box.x - 2, box.y - 2, right + 2, bottom + 2);
    ASSERT_FALSE(lit.Empty());
    EXPECT_GE(lit.x1, box.x);
    EXPECT_GE(lit.y1, box.y);
    EXPECT_LE(lit.x2, right);
    EXPECT_LE(lit.y2, bottom);
    EXPECT_LE(lit.x1, box.x + 2);
    EXPECT_LE(lit.y1, box.y + box.h / 2);
  }
};

TEST_F(AxesTest, RunPictureMatchesItsScreenLayout) {
  DrawRunAxes();
  const auto drawn = Snapshot();

  // The same picture from the screen places of the layout table.
  ResetDrawing();
  Line(319, 0, 319, 478);
  Line(0, 239, 638, 239);
  SetTextStyle(SmallFont, HorizDir, 4);
  for (int k = 0; k < 10; ++k) {
    const int p = kRunTicks[k];
    Line(319 + p, 239, 319 + p, 244);
    OutTextXY(319 + p, 249, kRunLabels[k]);
    Line(319, 239 - p, 324, 239 - p);
    OutTextXY(314 - TextWidth(kRunLabels[k]), 239 - p, kRunLabels[k]);
  }
  OutTextXY(314 - TextWidth("0"), 249, "0");
  OutTextXY(324, 5, "y");
  OutTextXY(633 - TextWidth("x"), 234 - TextHeight("x"), "x");

  EXPECT_TRUE(SameAsScreen(*drawn));
}

TEST_F(AxesTest, AxesAndTicksLieOnTheirRowsAndColumnsOnly) {
  PaintScreen(3);
  DrawRunAxes();

  for (int y = 0; y <= 478; ++y) ASSERT_EQ(Pixel(319, y), 15) << "row " << y;
  for (int x = 0; x <= 638; ++x) ASSERT_EQ(Pixel(x, 239), 15) << "column " << x;
  EXPECT_EQ(Pixel(319, 479), 0);
  EXPECT_EQ(Pixel(639, 239), 0);

  // Just below the horizontal axis: its ten ticks and the vertical axis.
  const std::set<int> tickColumns = {4, 67, 130, 193, 256, 319, 382, 445, 508, 571, 634};
  for (int y = 240; y <= 244; ++y) {
    std::set<int> lit;
    for (int x = 0; x < kScreenWidth; ++x) {
      if (Pixel(x, y) != 0) lit.insert(x);
    }
    EXPECT_EQ(lit, tickColumns) << "row " << y;
  }
  // Just right of the vertical axis, below the y name: six ticks and the
  // horizontal axis; those of +-4 and +-5 fall off the screen.
  const std::set<int> tickRows = {50, 113, 176, 239, 302, 365, 428};
  for (int x = 320; x <= 324; ++x) {
    std::set<int> lit;
    for (int y = 30; y < kScreenHeight; ++y) {
      if (Pixel(x, y) != 0) lit.insert(y);
    }
    EXPECT_EQ(lit, tickRows) << "column " << x;
  }
}

TEST_F(AxesTest, LabelsAndNamesStandAtTheirCorners) {
  DrawRunAxes();
  for (int k = 0; k < 10; ++k) {
    const int p = kRunTicks[k];
    ExpectTextIn(BoxOf(319 + p, 249, kRunLabels[k]), "below the x axis");
    if (p >= -189 && p <= 189) {
      const TextBox box = BoxOf(0, 239 - p, kRunLabels[k]);
      ExpectTextIn(BoxOf(314 - box.w, 239 - p, kRunLabels[k]), "left of the y axis");
    }
  }
  ExpectTextIn(BoxOf(314 - BoxOf(0, 0, "0").w, 249, "0"), "origin");
  ExpectTextIn(BoxOf(324, 5, "y"), "y name", true);
  const TextBox x = BoxOf(0, 0, "x");
  ExpectTextIn(BoxOf(633 - x.w, 234 - x.h, "x"), "x name");

  // The labels of +-4 and +-5 on the vertical axis start off the screen.
  const std::uint16_t h = BoxOf(0, 0, "-12.60").h;
  const PixelRect top = InkBox(200, 0, 313, 45);
  if (!top.Empty()) {
    EXPECT_LT(top.y2, h - 13);
  }
  EXPECT_TRUE(InkBox(200, 428 + h, 313, 479).Empty());
}

TEST_F(AxesTest, SmallViewportTakesItsStepFromTheWidth) {
  PaintScreen(9);
  SetViewPort(100, 100, 199, 159, true);
  DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y");
  const auto drawn = Snapshot();

  // W = 99, H = 59: origin at (49, 29) in the viewport, step 9.
  constexpr std::string_view labels[] = {"-2.25", "-1.80", "-1.35", "-0.90", "-0.45",
                                         "0.45",  "0.90",  "1.35",  "1.80",  "2.25"};
  constexpr int ticks[] = {-45, -36, -27, -18, -9, 9, 18, 27, 36, 45};
  ResetDrawing();
  PaintScreen(9);
  SetViewPort(100, 100, 199, 159, true);
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, 99, 59);
  SetColor(15);
  Line(49, 0, 49, 58);
  Line(0, 29, 98, 29);
  SetTextStyle(SmallFont, HorizDir, 4);
  for (int k = 0; k < 10; ++k) {
    const int p = ticks[k];
    Line(49 + p, 29, 49 + p, 34);
    OutTextXY(49 + p, 39, labels[k]);
    Line(49, 29 - p, 54, 29 - p);
    OutTextXY(44 - TextWidth(labels[k]), 29 - p, labels[k]);
  }
  OutTextXY(44 - TextWidth("0"), 39, "0");
  OutTextXY(54, 5, "y");
  OutTextXY(93 - TextWidth("x"), 24 - TextHeight("x"), "x");

  EXPECT_TRUE(SameAsScreen(*drawn));
}

TEST_F(AxesTest, WithoutFillTheBackgroundStays) {
  PaintScreen(1);
  DrawAxes(0, 0, 15, PixelUnitReal6, false, "x", "y");
  EXPECT_EQ(Pixel(0, 0), 1);
  EXPECT_EQ(Pixel(600, 400), 1);
  EXPECT_EQ(Pixel(319, 479), 1);
  EXPECT_EQ(Pixel(319, 100), 15);
  EXPECT_EQ(Pixel(634, 244), 15);

  PaintScreen(1);
  DrawAxes(2, 4, 15, PixelUnitReal6, true, "x", "y");
  EXPECT_EQ(Pixel(0, 0), 4);
  EXPECT_EQ(Pixel(639, 479), 4);
  EXPECT_EQ(Pixel(319, 479), 4);
  EXPECT_EQ(Pixel(600, 400), 2);
  EXPECT_EQ(Pixel(319, 100), 15);
}

TEST_F(AxesTest, RestoresTheTextStyleAndLeavesTheAxisColour) {
  SetTextStyle(DefaultFont, HorizDir, 3);
  DrawAxes(0, 0, 14, PixelUnitReal6, true, "abscissa", "ordinate");

  TextSettingsType after;
  GetTextSettings(after);
  EXPECT_EQ(after.font, DefaultFont);
  EXPECT_EQ(after.direction, HorizDir);
  EXPECT_EQ(after.charSize, 3);
  EXPECT_EQ(after.horiz, LeftText);
  EXPECT_EQ(after.vert, TopText);
  EXPECT_EQ(GetColor(), 14);
  EXPECT_EQ(Pixel(319, 100), 14);

  // A longer x name ends at the same place; the y name starts at the same place.
  const TextBox x = BoxOf(0, 0, "abscissa");
  ExpectTextIn(BoxOf(633 - x.w, 234 - x.h, "abscissa"), "long x name");
  ExpectTextIn(BoxOf(324, 5, "ordinate"), "long y name", true);
}

}  // namespace
