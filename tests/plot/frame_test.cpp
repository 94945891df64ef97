#include "plot/frame.h"

#include "tests/plot/screen_fixture.h"

namespace {

using FrameTest = ScreenTest;

struct FrameCase {
  ViewPortType view;
  std::int16_t x, expectedColumn;
  std::int16_t y, expectedRow;
};

TEST_F(FrameTest, MapsFrameToViewportAroundItsCentre) {
  const FrameCase cases[] = {
      // Full screen: the origin is (319, 239); x runs -319..320, y -240..239.
      {{0, 0, 639, 479, true}, 0, 319, 0, 239},
      {{0, 0, 639, 479, true}, 320, 639, 239, 0},
      {{0, 0, 639, 479, true}, -319, 0, -240, 479},
      // An even extent puts the origin on the middle pixel.
      {{10, 20, 110, 70, true}, 0, 50, 0, 25},
      // 100 x 60: half-extents 49 and 29, relative to the viewport.
      {{100, 100, 199, 159, true}, -49, 0, 29, 0},
      // One pixel wide and high: the origin is that pixel.
      {{5, 7, 5, 7, true}, 0, 0, 0, 0},
      {{5, 7, 5, 7, true}, 3, 3, -3, 3},
      // 16-bit arithmetic wraps.
      {{0, 0, 639, 479, true}, 32767, -32450, -32768, -32529},
  };
  for (const FrameCase& c : cases) {
    SetViewPort(c.view.x1, c.view.y1, c.view.x2, c.view.y2, c.view.clip);
    EXPECT_EQ(ScreenX(c.x), c.expectedColumn) << "view x " << c.view.x1 << ".." << c.view.x2;
    EXPECT_EQ(ScreenY(c.y), c.expectedRow) << "view y " << c.view.y1 << ".." << c.view.y2;
  }
}

TEST_F(FrameTest, FillPaintsTheViewportAndBordersIt) {
  PaintScreen(9);
  SetViewPort(100, 100, 199, 159, true);
  FillPlotArea(2, 4);

  for (int y = 95; y <= 165; ++y) {
    for (int x = 95; x <= 205; ++x) {
      const bool inside = x >= 100 && x <= 199 && y >= 100 && y <= 159;
      const bool border = inside && (x == 100 || x == 199 || y == 100 || y == 159);
      const int expected = !inside ? 9 : border ? 4 : 2;
      ASSERT_EQ(Pixel(x, y), expected) << "at (" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(GetColor(), 4);
  // The fill stays solid in the fill colour.
  Bar(0, 0, 0, 0);
  EXPECT_EQ(Pixel(100, 100), 2);
}

TEST_F(FrameTest, FillOfTheRunBlackensTheWholeScreen) {
  PaintScreen(14);
  FillPlotArea(0, 0);
  EXPECT_EQ(InkBox(0, 0, 639, 479).Empty(), true);
  EXPECT_EQ(GetColor(), 0);
}

}  // namespace
