// The window's scale, letterbox and point mapping, on a table of sizes.
#include "window/window_geometry.h"

#include <gtest/gtest.h>

namespace {

// Drawable sizes are in pixels and window sizes in the units of mouse points; the two differ only
// in the HiDPI row. The expected scale, left and top are in drawable pixels.
struct FitCase {
  int drawableWidth, drawableHeight, windowWidth, windowHeight;
  int scale, left, top;
};

class FitScreenTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitScreenTest, WholeScaleCentred) {
  const FitCase& c = GetParam();
  // The expected margins are half of what the scaled screen leaves over, rounded down and never
  // below 0: at 1279 x 959 the scale is 1, so left is (1279 - 640) / 2 = 319 and top (959 - 480) /
  // 2 = 239.
  WindowGeometry g = FitScreen(c.drawableWidth, c.drawableHeight, c.windowWidth, c.windowHeight);
  EXPECT_EQ(g.scale, c.scale);
  EXPECT_EQ(g.left, c.left);
  EXPECT_EQ(g.top, c.top);
}

// The smaller of the two whole quotients gives the scale, and it is never under 1: 1920 x 1080
// allows 3 across but 2 down, so 2, with left (1920 - 1280) / 2 = 320 and top (1080 - 960) / 2 =
// 60.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FitScreenTest,
    testing::Values(FitCase{640, 480, 640, 480, 1, 0, 0},        // exact
                    FitCase{800, 600, 800, 600, 1, 80, 60},      // letterbox all round
                    FitCase{1279, 959, 1279, 959, 1, 319, 239},  // one short of 2
                    FitCase{1280, 960, 1280, 960, 2, 0, 0},
                    FitCase{1280, 1024, 1280, 1024, 2, 0, 32},    // bars above and below
                    FitCase{1920, 1080, 1920, 1080, 2, 320, 60},  // height decides
                    FitCase{3000, 960, 3000, 960, 2, 860, 0},     // width to spare
                    FitCase{1920, 1440, 1920, 1440, 3, 0, 0},
                    FitCase{2560, 1600, 1280, 800, 3, 320, 80},  // HiDPI: pixels decide
                    FitCase{639, 480, 639, 480, 1, 0, 0},        // too narrow: cut at the right
                    FitCase{1000, 300, 1000, 300, 1, 180, 0},    // too low: cut at the bottom
                    FitCase{0, 0, 0, 0, 1, 0, 0}));              // minimised

// A screen that does not fit still gets factor 1, as 320 x 240 does; a factor of 0 would leave
// nothing to draw.
TEST(FitScaleTest, LargestFactorThatFits) {
  EXPECT_EQ(FitScale(1280, 1024), 2);
  EXPECT_EQ(FitScale(1920, 1050), 2);
  EXPECT_EQ(FitScale(3840, 2160), 4);
  EXPECT_EQ(FitScale(1366, 768), 1);
  EXPECT_EQ(FitScale(320, 240), 1);
}

// Both rectangles include their far corners. The first is in screen pixels, the second in drawable
// pixels, and {} stands for an empty one.
struct RectCase {
  int drawableWidth, drawableHeight;
  PixelRect screen, shown;
};

class ScreenToWindowTest : public testing::TestWithParam<RectCase> {};

TEST_P(ScreenToWindowTest, ScaledAndClipped) {
  const RectCase& c = GetParam();
  // Passing the drawable size as the window size too makes points and pixels the same here.
  WindowGeometry g =
      FitScreen(c.drawableWidth, c.drawableHeight, c.drawableWidth, c.drawableHeight);
  PixelRect r = ScreenToWindow(g, c.screen);
  // The corners of an empty result are not compared, only that it is empty.
  EXPECT_EQ(r.Empty(), c.shown.Empty());
  if (!c.shown.Empty()) {
    EXPECT_EQ(r.x1, c.shown.x1);
    EXPECT_EQ(r.y1, c.shown.y1);
    EXPECT_EQ(r.x2, c.shown.x2);
    EXPECT_EQ(r.y2, c.shown.y2);
  }
}

// A screen column x covers left + x * scale to left + (x + 1) * scale - 1: column 639 at scale 3
// and left 0 gives 1917 to 1919.
INSTANTIATE_TEST_SUITE_P(
    Rects, ScreenToWindowTest,
    testing::Values(RectCase{1280, 1024, {0, 0, 639, 479}, {0, 32, 1279, 991}},
                    RectCase{1920, 1440, {639, 479, 639, 479}, {1917, 1437, 1919, 1439}},
                    RectCase{800, 600, {0, 460, 168, 468}, {80, 520, 248, 528}},  // exit prompt
                    RectCase{600, 400, {0, 0, 639, 479}, {0, 0, 599, 399}},       // cut
                    RectCase{600, 400, {620, 0, 630, 10}, {}},  // wholly in the cut part
                    RectCase{
                        1280, 960, {-5, -5, 700, 500}, {0, 0, 1279, 959}},  // beyond the screen
                    RectCase{1280, 960, {}, {}}));

TEST(WindowToScreenTest, PointsOnTheLetterboxEdges) {
  WindowGeometry g = FitScreen(1280, 1024, 1280, 1024);
  // Starting at -1, outside the screen, shows a call that returns true without setting the point.
  int x = -1, y = -1;
  EXPECT_FALSE(WindowToScreen(g, 0, 31, x, y));
  ASSERT_TRUE(WindowToScreen(g, 0, 32, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(WindowToScreen(g, 1279, 991, x, y));
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  EXPECT_FALSE(WindowToScreen(g, 1279, 992, x, y));
  EXPECT_FALSE(WindowToScreen(g, 1280, 500, x, y));
  EXPECT_FALSE(WindowToScreen(g, -1, 500, x, y));
}

TEST(WindowToScreenTest, HiDpiPointsScaleToPixels) {
  // A 1280 x 800 point window drawn with 2560 x 1600 pixels: scale 3 at (320, 80).
  WindowGeometry g = FitScreen(2560, 1600, 1280, 800);
  int x = -1, y = -1;
  // Points are doubled to pixels first: 159 becomes 318, still left of the picture at 320, while
  // 160 becomes 320, its first column. Below, 1119 becomes 2238, and (2238 - 320) / 3 gives 639.
  EXPECT_FALSE(WindowToScreen(g, 159, 40, x, y));
  ASSERT_TRUE(WindowToScreen(g, 160, 40, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(WindowToScreen(g, 1119, 759, x, y));
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  EXPECT_FALSE(WindowToScreen(g, 1121, 400, x, y));
}

// Every screen pixel's block maps back to that pixel, at its corners and
// one step outside them to its neighbours.
TEST(WindowToScreenTest, InverseOfScreenToWindow) {
  // These widths, at 4:3, give scales 1, 1, 2 and 3, the last three with margins.
  for (int size : {640, 800, 1300, 2000}) {
    WindowGeometry g = FitScreen(size, size * 3 / 4, size, size * 3 / 4);
    for (int sy = 0; sy < kScreenHeight; sy += 7) {
      for (int sx = 0; sx < kScreenWidth; sx += 5) {
        PixelRect block = ScreenToWindow(g, PixelRect{sx, sy, sx, sy});
        ASSERT_EQ(block.x2 - block.x1 + 1, g.scale);
        int x = -1, y = -1;
        ASSERT_TRUE(WindowToScreen(g, block.x1, block.y1, x, y));
        ASSERT_EQ(x, sx);
        ASSERT_EQ(y, sy);
        ASSERT_TRUE(WindowToScreen(g, block.x2, block.y2, x, y));
        ASSERT_EQ(x, sx);
        ASSERT_EQ(y, sy);
        // Column 0 has no left neighbour on the screen, so the step outside is tried from column 1
        // on.
        if (sx > 0 && WindowToScreen(g, block.x1 - 1, block.y1, x, y)) {
          ASSERT_EQ(x, sx - 1);
        }
      }
    }
  }
}

}  // namespace
