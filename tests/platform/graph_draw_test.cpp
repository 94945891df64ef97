// Bars, rectangles, lines and the record of what changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/graph_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Draws bars, rectangles and lines and compares the screen with small text pictures, or with the
// set of lit pixels gathered here, where both corners count and colour 0 is unlit. Tests that draw
// case after case call ResetDrawing before each one, which clears the ink, the viewport and the
// dirty record left by the last. Lines are held against the mathematical line, against themselves
// drawn backwards, and against the uncut line when a viewport clips them. The last test checks the
// rectangle each drawing reports as changed.
Pixels Lit(int x1 = 0, int y1 = 0, int x2 = kScreenWidth - 1, int y2 = kScreenHeight - 1) {
  Pixels lit;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Screen().pixels[y][x] != 0) lit.insert({x, y});
    }
  }
  return lit;
}

class DrawTest : public GraphTest {
 protected:
  // The base class goes first, because it installs the display and starts graphics mode.
  void SetUp() override {
    GraphTest::SetUp();
    ResetDrawing();
  }
};

TEST_F(DrawTest, BarFillsItsEdgesWithoutOutline) {
  SetColor(4);  // the drawing colour plays no part
  SetFillStyle(SolidFill, 9);
  Bar(3, 2, 1, 1);  // corners in either order
  // In these pictures a dot is colour 0 and a hexadecimal digit is any other colour. The swapped
  // corners cover columns 1 to 3 and rows 1 to 2.
  EXPECT_EQ(Region(0, 0, 4, 3), (std::vector<std::string>{
                                    ".....",
                                    ".999.",
                                    ".999.",
                                    ".....",
                                }));
  // The empty pattern paints colour 0 whatever colour comes with it, so the one-column bar cuts a
  // gap into the 9s.
  SetFillStyle(EmptyFill, 9);
  Bar(2, 1, 2, 2);  // the background colour
  EXPECT_EQ(Region(1, 1, 3, 2), (std::vector<std::string>{"9.9", "9.9"}));
}

TEST_F(DrawTest, AnUnknownFillPatternIsRefused) {
  SetFillStyle(SolidFill, 5);
  // The refused call must not take over its colour either: the bar below still comes out in 5, not
  // 7.
  SetFillStyle(2, 7);
  EXPECT_EQ(GraphResult(), grError);
  Bar(0, 0, 0, 0);
  EXPECT_EQ(Screen().pixels[0][0], 5);
}

TEST_F(DrawTest, RectangleDrawsTheOutermostRowsAndColumns) {
  SetColor(12);
  Rectangle(5, 4, 1, 1);
  EXPECT_EQ(Region(0, 0, 6, 5), (std::vector<std::string>{
                                    ".......",
                                    ".CCCCC.",
                                    ".C...C.",
                                    ".C...C.",
                                    ".CCCCC.",
                                    ".......",
                                }));
  ResetDrawing();
  // The left and right edges fall on the same column, which leaves three pixels.
  Rectangle(2, 2, 2, 4);  // one column wide
  EXPECT_EQ(Lit(), (Pixels{{2, 2}, {2, 3}, {2, 4}}));
}

TEST_F(DrawTest, FillPlotAreaPaintsTheWholeScreenAndItsBorder) {
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, 639, 479);
  SetColor(14);
  Rectangle(0, 0, 639, 479);
  int border = 0, inside = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == 639 || y == 479;
      const int expected = edge ? 14 : 1;
      if (Screen().pixels[y][x] != expected) ADD_FAILURE() << x << "," << y;
      (edge ? border : inside)++;
    }
  }
  // Top and bottom rows hold 640 pixels each. The side columns add 478 each, since their corners
  // are already counted: 2236 in all.
  EXPECT_EQ(border, 2 * 640 + 2 * 478);
}

TEST_F(DrawTest, LineShapes) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
    std::vector<std::string> picture;  // columns 0-4, rows 0-4
  } cases[] = {
      {2, 2, 2, 2, {".....", ".....", "..F..", ".....", "....."}},
      {0, 1, 4, 1, {".....", "FFFFF", ".....", ".....", "....."}},
      {3, 4, 3, 0, {"...F.", "...F.", "...F.", "...F.", "...F."}},
      {0, 0, 4, 4, {"F....", ".F...", "..F..", "...F.", "....F"}},
      {4, 0, 0, 4, {"....F", "...F.", "..F..", ".F...", "F...."}},
      // Halfway points go to the row (or column) away from the left (or top) end.
      {0, 0, 4, 1, {"FF...", "..FFF", ".....", ".....", "....."}},
      {4, 1, 0, 0, {"FF...", "..FFF", ".....", ".....", "....."}},
      {0, 0, 1, 4, {"F....", "F....", ".F...", ".F...", ".F..."}},
      {0, 4, 4, 2, {".....", ".....", "...FF", ".FF..", "F...."}},
  };
  // On the way from (0,0) to (4,1), column 2 lies at height 0.5 and goes to row 1, in both
  // directions. From (0,4) to (4,2) the left end is the lower one, so column 1 at 3.5 goes up to
  // row 3.
  for (const Case& c : cases) {
    ResetDrawing();
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Region(0, 0, 4, 4), c.picture) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The longer side sets the count: (0,0) to (4,1) has 5 pixels, and a single point has 1.
    EXPECT_EQ(InkCount(), std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
  }
}

// Every line from a centre to the points of a ring covers each column (or row)
// of its major axis once, ends on both ends, stays within half a pixel of the
// true line, and is the same drawn from either end.
TEST_F(DrawTest, LinesInEveryOctantFollowTheTrueLine) {
  const int cx = 100, cy = 100;
  for (int dx = -17; dx <= 17; ++dx) {
    for (int dy = -17; dy <= 17; ++dy) {
      // Keeps the edge of a square reaching 17 pixels each way, 136 end points, and the centre
      // itself as a line of one point.
      if (std::abs(dx) != 17 && std::abs(dy) != 17 && (dx != 0 || dy != 0)) continue;
      const int x2 = cx + dx, y2 = cy + dy;
      ResetDrawing();
      Line(cx, cy, x2, y2);
      // The end points lie between 83 and 117, so this window also catches pixels drawn somewhat
      // beyond them.
      const Pixels forward = Lit(60, 60, 140, 140);
      ResetDrawing();
      Line(x2, y2, cx, cy);
      const Pixels backward = Lit(60, 60, 140, 140);
      const std::string name = std::to_string(dx) + "," + std::to_string(dy);
      EXPECT_EQ(forward, backward) << name;
      EXPECT_TRUE(forward.count({cx, cy}) && forward.count({x2, y2})) << name;
      const bool xMajor = std::abs(dx) >= std::abs(dy);
      const int length = std::max(std::abs(dx), std::abs(dy));
      ASSERT_EQ(static_cast<int>(forward.size()), length + 1) << name;
      std::set<int> majors;
      for (auto [x, y] : forward) {
        // With both ends on the centre the division below would be 0 by 0.
        if (length == 0) break;
        // t is how far along the longer axis the pixel lies, and minor is its distance from the
        // true line on the other axis. For an offset of 17,5 the true height at x 110 is about
        // 102.94, so only row 103 passes.
        const double t = xMajor ? double(x - cx) / dx : double(y - cy) / dy;
        const double minor = xMajor ? y - (cy + t * dy) : x - (cx + t * dx);
        // No pixel here is exactly halfway, as a longer side of 17 is odd. Halfway points are
        // covered by LineShapes.
        EXPECT_LE(std::fabs(minor), 0.5) << name << " at " << x << "," << y;
        majors.insert(xMajor ? x : y);
      }
      if (length > 0) {
        // As many different columns (or rows) as pixels means no gap and no doubled step. The
        // single point is left out because the loop above stops before recording it.
        EXPECT_EQ(static_cast<int>(majors.size()), length + 1) << name;
      }
    }
  }
}

// Clipping cuts a line without moving any of its pixels.
TEST_F(DrawTest, AClippedLineIsTheVisiblePartOfTheWholeLine) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
  } cases[] = {{0, 0, 639, 300}, {639, 0, 0, 479}, {5, 470, 600, 2},
               {30, 0, 47, 479}, {0, 33, 639, 33}, {40, 0, 40, 479}};
  const PixelRect box{200, 100, 260, 140};
  for (const Case& c : cases) {
    ResetDrawing();
    Line(c.x1, c.y1, c.x2, c.y2);
    Pixels whole;
    // The first pass draws with the whole screen open and keeps what falls in the box. The line to
    // (639,300) runs through it from about (212,100) to (260,122); a line that misses the box must
    // give an empty set both times.
    for (auto p : Lit()) {
      if (p.first >= box.x1 && p.first <= box.x2 && p.second >= box.y1 && p.second <= box.y2) {
        whole.insert(p);
      }
    }
    ResetDrawing();
    SetViewPort(box.x1, box.y1, box.x2, box.y2, true);
    // Coordinates now count from the viewport's corner, so taking the corner off aims at the same
    // screen pixels: (0,0) becomes (-200,-100).
    Line(c.x1 - box.x1, c.y1 - box.y1, c.x2 - box.x1, c.y2 - box.y1);
    EXPECT_EQ(Lit(), whole) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// Far ends, up to the 16-bit limits: only the on-screen part is drawn, still
// one pixel per column (or row) within half a pixel of the true line.
TEST_F(DrawTest, LinesWithFarEndsAreCutAtTheScreen) {
  struct Case {
    std::int16_t x1, y1, x2, y2;
  } cases[] = {{-32768, -200, 32767, 700},
               {320, -32768, 330, 32767},
               {-30000, 30000, 30000, -30000},
               {-32768, 5, -1, 5},
               {700, 0, 32767, 479}};
  for (const Case& c : cases) {
    ResetDrawing();
    Line(c.x1, c.y1, c.x2, c.y2);
    const Pixels lit = Lit();
    // The subtraction is done in int, so a span of 65535 fits, which it would not in 16 bits.
    const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    std::set<int> majors;
    for (auto [x, y] : lit) {
      const double t = xMajor ? (x - c.x1) / dx : (y - c.y1) / dy;
      const double minor = xMajor ? y - (c.y1 + t * dy) : x - (c.x1 + t * dx);
      EXPECT_LE(std::fabs(minor), 0.5) << x << "," << y;
      majors.insert(xMajor ? x : y);
    }
    EXPECT_EQ(majors.size(), lit.size()) << c.x1 << "," << c.y1;
    // These two lines lie wholly beside the screen, one starting at column 700 and one ending at
    // column -1, and must light nothing.
    const bool offScreen = c.x1 == 700 || (c.x1 == -32768 && c.y1 == 5);
    EXPECT_EQ(lit.empty(), offScreen) << c.x1 << "," << c.y1;
  }
  // The screen-crossing ones are whole across it.
  ResetDrawing();
  Line(-32768, 100, 32767, 100);
  EXPECT_EQ(InkCount(), 640);
}

TEST_F(DrawTest, LineToDrawsAndMovesLineKeepsThePosition) {
  SetViewPort(10, 10, 639, 479, true);
  MoveTo(0, 0);
  LineTo(3, 0);
  EXPECT_EQ(GetX(), 3);
  EXPECT_EQ(GetY(), 0);
  LineTo(3, 2);
  // Line has its own end points and must leave the position at (3,2), where LineTo put it. It
  // falls outside the picture checked below.
  Line(20, 20, 25, 25);
  EXPECT_EQ(GetX(), 3);
  EXPECT_EQ(GetY(), 2);
  EXPECT_EQ(Region(10, 10, 14, 13), (std::vector<std::string>{
                                        "FFFF.",
                                        "...F.",
                                        "...F.",
                                        ".....",
                                    }));
  MoveTo(-5, 1);  // positions off the viewport are kept as they are
  // Starts five columns left of the viewport; only its columns 0 and 1 are drawn.
  LineTo(1, 1);
  EXPECT_EQ(Region(10, 11, 12, 11), (std::vector<std::string>{"FF."}));
}

TEST_F(DrawTest, EveryDrawingRecordsWhatItChanged) {
  struct Case {
    const char* name;
    void (*draw)();
    PixelRect changed;
  } cases[] = {
      {"line", [] { Line(10, 20, 30, 5); }, {10, 5, 30, 20}},
      {"line cut by the viewport",
       [] {
         SetViewPort(100, 100, 199, 199, true);
         // Row 50 of the viewport is screen row 150, and the record stops at the viewport's sides,
         // not at the line's ends.
         Line(-50, 50, 500, 50);
       },
       {100, 150, 199, 150}},
      {"line wholly outside",
       [] {
         SetViewPort(100, 100, 199, 199, true);
         Line(-50, -50, -10, -1);
       },
       {}},
      {"bar", [] { Bar(7, 8, 3, 4); }, {3, 4, 7, 8}},
      {"bar cut", [] { Bar(600, 470, 700, 500); }, {600, 470, 639, 479}},
      {"rectangle", [] { Rectangle(1, 2, 30, 40); }, {1, 2, 30, 40}},
      {"pixel", [] { PutPixel(5, 6, 1); }, {5, 6, 5, 6}},
      {"pixel outside", [] { PutPixel(-1, 6, 1); }, {}},
      {"two lines",
       [] {
         // Separate drawings are joined into one box around both: the point (10,10) and the line
         // down to (40,70) give (10,10)-(50,70).
         Line(10, 10, 10, 10);
         Line(50, 60, 40, 70);
       },
       {10, 10, 50, 70}},
      {"curve",
       [] {
         MoveTo(300, 200);
         LineTo(310, 190);
         LineTo(320, 230);
       },
       {300, 190, 320, 230}},
  };
  for (const Case& c : cases) {
    ResetDrawing();
    c.draw();
    const PixelRect changed = TakeDirtyRect();
    EXPECT_TRUE(SameRect(changed, c.changed))
        << c.name << ": " << Describe(changed) << " instead of " << Describe(c.changed);
    // Taking the record empties it, so a second take finds nothing.
    EXPECT_TRUE(TakeDirtyRect().Empty()) << c.name << ": taken once";
  }
}

}  // namespace
