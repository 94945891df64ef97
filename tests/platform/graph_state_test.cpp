// Graphics mode: start-up, failure, the result code, messages, the viewport.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/platform/graph_fixture.h"

namespace {

using GraphStateTest = GraphTest;

// Checks the state behind the drawing calls: what InitGraph sets up, how failures are reported
// through GraphResult, the error texts, and which viewports are accepted. GraphResult hands out
// the stored code once and goes back to grOk, so each check reads it straight after the calls it
// is about. The fixture has already started graphics mode, which is why tests of starting close it
// first. The viewport tests also follow the current position, which an accepted viewport sends
// home and a refused one leaves alone.
TEST_F(GraphStateTest, StartsInTheDefaultStateOnABlackScreen) {
  // Leave everything changed, then start again.
  SetViewPort(10, 10, 100, 100, false);
  SetColor(4);
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, 50, 50);
  SetTextStyle(SmallFont, HorizDir, 7);
  MoveTo(3, 4);
  CloseGraph();
  std::int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsOn());
  // Detect is replaced by the driver and mode that were chosen.
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHi);
  // One opening comes from SetUp and one from the restart above.
  EXPECT_EQ(display_.opened, 2);

  ViewPortType view;
  GetViewSettings(view);
  EXPECT_EQ(view.x1, 0);
  EXPECT_EQ(view.y1, 0);
  EXPECT_EQ(view.x2, 639);
  EXPECT_EQ(view.y2, 479);
  EXPECT_TRUE(view.clip);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  TextSettingsType text;
  GetTextSettings(text);
  EXPECT_EQ(text.font, DefaultFont);
  EXPECT_EQ(text.direction, HorizDir);
  EXPECT_EQ(text.charSize, 1);
  EXPECT_EQ(text.horiz, LeftText);
  EXPECT_EQ(text.vert, TopText);
  EXPECT_EQ(InkCount(), 0);
  // The start itself marks the whole screen as changed, although no pixel is lit, so the black
  // screen gets shown.
  EXPECT_TRUE(SameRect(TakeDirtyRect(), PixelRect{0, 0, 639, 479}));

  // Solid fill in 15.
  Bar(5, 6, 7, 8);
  EXPECT_EQ(Screen().pixels[6][5], 15);
  // Both corners count: columns 5 to 7 by rows 6 to 8 make 9 pixels.
  EXPECT_EQ(InkCount(), 9);
}

TEST_F(GraphStateTest, AFailedStartLeavesGraphicsOffAndNothingDrawn) {
  CloseGraph();
  // Each start in the loop uses up one code, so the start at the end of the test finds the queue
  // empty and succeeds. The 7 shows that a code from the display is passed on as it is.
  display_.failures = {grFileNotFound, 7};
  for (std::int16_t expected : {grFileNotFound, std::int16_t{7}}) {
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "nowhere");
    EXPECT_EQ(GraphResult(), expected);
    EXPECT_EQ(GraphResult(), grOk) << "read once, then reset";
    EXPECT_EQ(driver, expected);
    EXPECT_FALSE(GraphicsOn());
  }
  // Empties the record left by the earlier start, so that anything found afterwards comes from the
  // calls below.
  TakeDirtyRect();
  const auto before = Snapshot();
  SetColor(3);
  Line(0, 0, 100, 100);
  Bar(0, 0, 10, 10);
  OutTextXY(0, 0, "text");
  PutPixel(1, 1, 5);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  EXPECT_EQ(std::memcmp(before.get(), &Screen(), sizeof(Framebuffer)), 0);
  EXPECT_TRUE(TakeDirtyRect().Empty());

  std::int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsOn());
  EXPECT_EQ(GetColor(), 15) << "a call while off changed nothing";
}

TEST_F(GraphStateTest, OnlyTheVgaDriverAndItsModeAreOffered) {
  CloseGraph();
  struct Case {
    std::int16_t driver, mode, result;
  } cases[] = {{VGA, VGAHi, grOk}, {VGA, 0, grInvalidMode}, {1, 0, grNotDetected}};
  for (const Case& c : cases) {
    std::int16_t driver = c.driver, mode = c.mode;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), c.result) << c.driver << " " << c.mode;
    EXPECT_EQ(GraphicsOn(), c.result == grOk);
    // Every case has to start with graphics off. After a refused start this call finds nothing to
    // close.
    CloseGraph();
  }
}

TEST_F(GraphStateTest, CloseGraphEndsGraphicsOnce) {
  CloseGraph();
  CloseGraph();
  EXPECT_FALSE(GraphicsOn());
  // The second call does not reach the display.
  EXPECT_EQ(display_.closed, 1);
}

TEST(GraphErrorMsgTest, GivesTheTextOfEveryCode) {
  struct Case {
    std::int16_t code;
    const char* text;
  } cases[] = {
      {0, "No error"},
      {-1, "(BGI) graphics not installed"},
      {-2, "Graphics hardware not detected"},
      {-3, "Device driver file not found (EGAVGA.BGI)"},
      {-4, "Invalid device driver file (EGAVGA.BGI)"},
      {-5, "Not enough memory to load driver"},
      {-6, "Out of memory in scan fill"},
      {-7, "Out of memory in flood fill"},
      {-8, "Font file not found (LITT.CHR)"},
      {-9, "Not enough memory to load font"},
      {-10, "Invalid graphics mode for selected driver"},
      {-11, "Graphics error"},
      {-12, "Graphics I/O error"},
      {-13, "Invalid font file (LITT.CHR)"},
      {-14, "Invalid font number"},
      {-18, "Invalid version"},
      {-15, "Graphics error (-15)"},
      {-17, "Graphics error (-17)"},
      {-19, "Graphics error (-19)"},
      {1, "Graphics error (1)"},
      {255, "Graphics error (255)"},
      {-32768, "Graphics error (-32768)"},
  };
  // Codes without a text of their own, such as -15 or any of the positive ones listed, get the
  // general text with the number in brackets, down to the lowest 16-bit value.
  for (const Case& c : cases) EXPECT_EQ(GraphErrorMsg(c.code), c.text) << c.code;
}

using ViewPortTest = GraphTest;

TEST_F(ViewPortTest, RefusesABoxOffTheScreenAndKeepsEverything) {
  SetViewPort(10, 20, 30, 40, false);
  MoveTo(5, 6);
  // Reads off any earlier code, so the first check in the loop sees only its own call.
  GraphResult();
  struct Box {
    std::int16_t x1, y1, x2, y2;
  } refused[] = {
      {-1, 0, 10, 10},          {0, -1, 10, 10}, {0, 0, 640, 10},       {0, 0, 10, 480},
      {11, 0, 10, 10},          {0, 11, 10, 10}, {0, 460, 168, -32768},  // a sum that wrapped
      {-32768, -32768, -1, -1},
  };
  for (const Box& b : refused) {
    // Asks for clipping while the viewport in force has none, so a call that was refused but
    // partly applied would show in the flag as well as in the corners.
    SetViewPort(b.x1, b.y1, b.x2, b.y2, true);
    EXPECT_EQ(GraphResult(), grError) << b.x1 << " " << b.y1 << " " << b.x2 << " " << b.y2;
    ViewPortType view;
    GetViewSettings(view);
    EXPECT_EQ(view.x1, 10);
    EXPECT_EQ(view.y1, 20);
    EXPECT_EQ(view.x2, 30);
    EXPECT_EQ(view.y2, 40);
    EXPECT_FALSE(view.clip);
    // The position is sent home only by a viewport that is accepted.
    EXPECT_EQ(GetX(), 5);
    EXPECT_EQ(GetY(), 6);
  }
}

TEST_F(ViewPortTest, TakesABoxOnTheScreenAndHomesThePosition) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
  } accepted[] = {{0, 460, 168, 468}, {639, 479, 639, 479}, {0, 0, 639, 479}, {5, 5, 5, 100}};
  // Equal edges are allowed, down to the single pixel at (639,479); only a right or bottom edge
  // before its opposite is refused.
  for (const Case& c : accepted) {
    // Moves off home first, or the zeros checked below would prove nothing.
    MoveTo(7, 8);
    SetViewPort(c.x1, c.y1, c.x2, c.y2, true);
    EXPECT_EQ(GraphResult(), grOk);
    ViewPortType view;
    GetViewSettings(view);
    EXPECT_EQ(view.x1, c.x1);
    EXPECT_EQ(view.y1, c.y1);
    EXPECT_EQ(view.x2, c.x2);
    EXPECT_EQ(view.y2, c.y2);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
  }
}

TEST_F(ViewPortTest, CoordinatesAreRelativeAndClippedToIt) {
  ResetDrawing();
  SetViewPort(100, 50, 103, 52, true);
  SetFillStyle(SolidFill, 9);
  // The viewport is 4 by 3 pixels, and the bar is cut to screen columns 100 to 103 and rows 50 to
  // 52.
  Bar(-5, -5, 50, 50);  // covers the viewport and more
  PutPixel(0, 0, 4);
  // Column 4 would be screen column 104, which the picture below shows still black.
  PutPixel(4, 0, 4);  // just outside
  EXPECT_EQ(GetPixel(0, 0), 4);
  EXPECT_EQ(Region(99, 49, 104, 53), (std::vector<std::string>{
                                         "......",
                                         ".4999.",
                                         ".9999.",
                                         ".9999.",
                                         "......",
                                     }));
}

TEST_F(ViewPortTest, WithoutClippingDrawsOutsideButStaysOnTheScreen) {
  ResetDrawing();
  SetViewPort(600, 440, 610, 450, false);
  SetColor(2);
  // On the screen this runs from column 590 to 700 on row 445. It starts left of the viewport and
  // is cut only at column 639, which leaves 50 pixels.
  Line(-10, 5, 100, 5);  // runs from inside the screen off its right edge
  for (int x = 590; x <= 639; ++x) EXPECT_EQ(Screen().pixels[445][x], 2) << x;
  EXPECT_EQ(InkCount(), 50);
  SetFillStyle(SolidFill, 3);
  Bar(0, 30, 1000, 1000);  // clamped to the screen's last row and column
  EXPECT_EQ(Screen().pixels[479][639], 3);
  // The bar begins at screen (600,470), so the pixel diagonally before that corner stays black.
  EXPECT_EQ(Screen().pixels[469][599], 0);
}

}  // namespace
