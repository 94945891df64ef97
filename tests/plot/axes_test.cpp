#include "plot/axes.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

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

// Where the axes stand in a viewport, worked out by hand: the origin in the
// middle, one step (a tenth of the larger extent) for both axes, labels of
// step * 0.05 with two decimals.
struct Layout {
  const char* what;
  int x1, y1, x2, y2;  // the viewport on the screen
  int originX, originY, step;
  std::string_view labels[10];  // for -5..-1, 1..5 steps
};

const Layout kLayouts[] = {
    {"full screen",
     0,
     0,
     639,
     479,
     319,
     239,
     63,
     {"-15.75", "-12.60", "-9.45", "-6.30", "-3.15", "3.15", "6.30", "9.45", "12.60", "15.75"}},
    // W = 99, H = 59: the step comes from the width.
    {"small viewport",
     100,
     100,
     199,
     159,
     149,
     129,
     9,
     {"-2.25", "-1.80", "-1.35", "-0.90", "-0.45", "0.45", "0.90", "1.35", "1.80", "2.25"}},
};

TEST_F(AxesTest, EachLayoutLightsItsAxesTicksAndLabelsOnly) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.what);
    ResetDrawing();
    PaintScreen(9);
    SetViewPort(static_cast<std::int16_t>(l.x1), static_cast<std::int16_t>(l.y1),
                static_cast<std::int16_t>(l.x2), static_cast<std::int16_t>(l.y2), true);
    DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y");

    const int w = l.x2 - l.x1, h = l.y2 - l.y1;
    // Pixels of the axes and ticks, and pixels where text may be.
    std::vector<std::vector<bool>> line(kScreenHeight, std::vector<bool>(kScreenWidth));
    std::vector<std::vector<bool>> allowed(kScreenHeight, std::vector<bool>(kScreenWidth));
    auto mark = [&](std::vector<std::vector<bool>>& mask, int x1, int y1, int x2, int y2) {
      for (int y = std::max(y1, l.y1); y <= std::min(y2, l.y2); ++y) {
        for (int x = std::max(x1, l.x1); x <= std::min(x2, l.x2); ++x) mask[y][x] = true;
      }
    };
    auto lit = [&](int x1, int y1, int x2, int y2) {
      for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
          if (x >= l.x1 && x <= l.x2 && y >= l.y1 && y <= l.y2) {
            EXPECT_EQ(Pixel(x, y), 15) << "(" << x << ", " << y << ")";
          }
        }
      }
      mark(line, x1, y1, x2, y2);
    };
    lit(l.originX, l.originY - h / 2, l.originX, l.originY + h / 2);
    lit(l.originX - w / 2, l.originY, l.originX + w / 2, l.originY);
    // Ticks of five pixels below the x axis and right of the y axis.
    for (int k = 0; k < 10; ++k) {
      const int p = l.step * (k < 5 ? k - 5 : k - 4);
      lit(l.originX + p, l.originY, l.originX + p, l.originY + 5);
      lit(l.originX, l.originY - p, l.originX + 5, l.originY - p);
    }

    // A text's ink, leaving out the lines, lies in its box (one column past
    // the width, half a height below for a descender) and reaches into the
    // box's top-left corner, where the box is wholly on the viewport.
    auto text = [&](int x, int y, std::string_view what) {
      SCOPED_TRACE(std::string(what));
      const TextBox box = BoxOf(x, y, what);
      const int right = box.x + box.w, bottom = box.y + box.h + box.h / 2;
      mark(allowed, box.x, box.y, right, bottom);
      if (box.x < l.x1 || box.y < l.y1 || right > l.x2 || bottom > l.y2) return;
      int left = kScreenWidth, top = kScreenHeight;
      for (int yy = box.y; yy <= bottom; ++yy) {
        for (int xx = box.x; xx <= right; ++xx) {
          if (Pixel(xx, yy) != 0 && !line[yy][xx])
            left = std::min(left, xx), top = std::min(top, yy);
        }
      }
      EXPECT_LE(left, box.x + 2);
      // Digits stand the text's full height; the lower-case names start lower.
      if (what.find_first_of("0123456789") != std::string_view::npos) {
        EXPECT_EQ(top, box.y);
      } else {
        EXPECT_LE(top, box.y + box.h / 2);
      }
    };
    for (int k = 0; k < 10; ++k) {
      const int p = l.step * (k < 5 ? k - 5 : k - 4);
      text(l.originX + p, l.originY + 10, l.labels[k]);
      text(l.originX - 5 - BoxOf(0, 0, l.labels[k]).w, l.originY - p, l.labels[k]);
    }
    text(l.originX - 5 - BoxOf(0, 0, "0").w, l.originY + 10, "0");
    text(l.originX + 5, l.y1 + 5, "y");
    const TextBox x = BoxOf(0, 0, "x");
    text(l.x2 - 6 - x.w, l.originY - 5 - x.h, "x");

    // Inside the viewport: lit only where allowed, black elsewhere; outside
    // it the screen keeps its paint.
    int stray = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool inside = x >= l.x1 && x <= l.x2 && y >= l.y1 && y <= l.y2;
        const int want = !inside ? 9 : line[y][x] || allowed[y][x] ? -1 : 0;
        if (want >= 0 && Pixel(x, y) != want && ++stray <= 8) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(Pixel(x, y));
        }
      }
    }
    EXPECT_EQ(stray, 0);
  }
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
