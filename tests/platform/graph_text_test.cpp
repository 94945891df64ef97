// Text: the styles, their metrics, placement and clipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/graph_fixture.h"

namespace {

// Every test here starts from ResetDrawing's state: full viewport, black screen, bitmap font at
// size 1, with the dirty rectangle and the last graphics result already taken. Tests that draw
// twice call ResetDrawing again themselves.
class TextTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    ResetDrawing();
  }
};

// A refused font number does not keep the earlier style: it falls back to DefaultFont at size 1. A
// refused direction still takes the new font and size but stays horizontal. Sizes are clamped
// rather than refused, so 0 becomes 1 and 11 becomes 10, both with grOk.
TEST_F(TextTest, StyleSettingsAndTheirRefusals) {
  struct Case {
    std::int16_t font, direction;
    std::uint16_t size;
    std::int16_t result, font_after, size_after;
  } cases[] = {
      {SmallFont, HorizDir, 4, grOk, SmallFont, 4},
      {DefaultFont, HorizDir, 3, grOk, DefaultFont, 3},
      {DefaultFont, HorizDir, 0, grOk, DefaultFont, 1},
      {SmallFont, HorizDir, 11, grOk, SmallFont, 10},
      {1, HorizDir, 4, grInvalidFontNum, DefaultFont, 1},
      {3, HorizDir, 4, grInvalidFontNum, DefaultFont, 1},
      {-1, HorizDir, 4, grInvalidFontNum, DefaultFont, 1},
      {SmallFont, 1, 4, grError, SmallFont, 4},
  };
  for (const Case& c : cases) {
    // Size 7 is in none of the expected results, so a call that wrongly left the old style in
    // place would show up.
    SetTextStyle(SmallFont, HorizDir, 7);
    // Discards the result of the preparing call, so that the one checked below belongs to the call
    // under test.
    GraphResult();
    SetTextStyle(c.font, c.direction, c.size);
    EXPECT_EQ(GraphResult(), c.result) << c.font << " " << c.direction << " " << c.size;
    TextSettingsType text;
    GetTextSettings(text);
    EXPECT_EQ(text.font, c.font_after);
    EXPECT_EQ(text.charSize, c.size_after);
    EXPECT_EQ(text.direction, HorizDir);
    EXPECT_EQ(text.horiz, LeftText);
    EXPECT_EQ(text.vert, TopText);
  }
}

// The bitmap font is 8 pixels per character times the size: 21 characters at size 1 give 168.
// Empty text has no width but keeps the full height. The small font is proportional, and its sizes
// do not scale exactly: "0" is 7 wide at size 4 but 13 at size 8.
TEST_F(TextTest, Metrics) {
  struct Case {
    std::int16_t font;
    std::uint16_t size;
    const char* text;
    std::uint16_t width, height;
  } cases[] = {
      {DefaultFont, 1, "Press any key to exit", 168, 8},
      {DefaultFont, 1, "", 0, 8},
      {DefaultFont, 3, "ab", 48, 24},
      {DefaultFont, 10, "\xE0", 80, 80},
      {SmallFont, 4, "-15.75", 40, 8},
      {SmallFont, 4, "0", 7, 8},
      {SmallFont, 4, "x", 6, 8},
      {SmallFont, 4, "y", 5, 8},
      {SmallFont, 4, "\xE0 ", 10, 8},  // no glyph: the width of a space
      {SmallFont, 8, "0", 13, 15},
      {SmallFont, 1, "0", 2, 3},
  };
  for (const Case& c : cases) {
    SetTextStyle(c.font, HorizDir, c.size);
    EXPECT_EQ(TextWidth(c.text), c.width) << c.font << " " << c.size << " '" << c.text << "'";
    EXPECT_EQ(TextHeight(c.text), c.height) << c.font << " " << c.size << " '" << c.text << "'";
  }
  // 255 characters of 80 pixels overflow 16 bits.
  SetTextStyle(DefaultFont, HorizDir, 10);
  EXPECT_EQ(TextWidth(std::string(255, 'W')), (255 * 80) % 65536);
  SetTextStyle(DefaultFont, HorizDir, 1);
  // 300 characters of 8 pixels make 2400, so the text is not cut at 255 characters before it is
  // measured.
  EXPECT_EQ(TextWidth(std::string(300, 'W')), 2400);
}

// The bitmap font's capitals fill the top seven rows from the given corner;
// the small font's reach from the given row to TextHeight - 1 below it; both
// stay within TextWidth.
TEST_F(TextTest, TextStandsWithItsTopLeftCornerAtThePoint) {
  struct Case {
    std::int16_t font;
    std::uint16_t size;
    const char* text;
    // Both rows are inclusive. Seven rows of capitals at size 2 become fourteen, hence 0 to 13,
    // while "gyp" starts two rows down and reaches row 7 with its tails.
    int top_row, bottom_row;  // of the ink, relative to y
  } cases[] = {
      {DefaultFont, 1, "HEM", 0, 6}, {DefaultFont, 2, "HEM", 0, 13}, {DefaultFont, 1, "gyp", 2, 7},
      {SmallFont, 4, "HEM", 0, 7},   {SmallFont, 4, "315", 0, 7},    {SmallFont, 8, "HEM", 0, 14},
      {SmallFont, 4, "x", 2, 7},
  };
  for (const Case& c : cases) {
    // InkBox looks at the whole screen, so ink left from the previous case would widen the box.
    ResetDrawing();
    SetTextStyle(c.font, HorizDir, c.size);
    SetColor(11);
    const int x = 200, y = 300;
    OutTextXY(x, y, c.text);
    const PixelRect ink = InkBox();
    const std::string name = std::to_string(c.font) + "/" + std::to_string(c.size) + " " + c.text;
    ASSERT_FALSE(ink.Empty()) << name;
    EXPECT_EQ(ink.y1, y + c.top_row) << name;
    EXPECT_EQ(ink.y2, y + c.bottom_row) << name;
    EXPECT_GE(ink.x1, x) << name;
    // The bitmap font must start exactly at x. The small font may leave a gap on the left of up to
    // half its size: 2 pixels at size 4, 4 at size 8.
    EXPECT_LE(ink.x1, x + (c.font == SmallFont ? c.size / 2 : 0)) << name;
    EXPECT_LT(ink.x2, x + TextWidth(c.text)) << name;
    for (int row = ink.y1; row <= ink.y2; ++row) {
      for (int col = ink.x1; col <= ink.x2; ++col) {
        const std::uint8_t p = Screen().pixels[row][col];
        if (p != 0 && p != 11) ADD_FAILURE() << name << ": colour " << int(p);
      }
    }
  }
}

// Each pixel at size 1 must become a 3 by 3 block at size 3. Pixel (25, 10) of the large text, for
// example, is compared with (8, 3) of the small one, in the first column of the "5".
TEST_F(TextTest, BitmapGlyphsAreMagnifiedPixelByPixel) {
  SetColor(6);
  OutTextXY(0, 0, "A5");
  const std::vector<std::string> small = Region(0, 0, 15, 7);
  ResetDrawing();
  SetColor(6);
  SetTextStyle(DefaultFont, HorizDir, 3);
  OutTextXY(0, 0, "A5");
  const std::vector<std::string> large = Region(0, 0, 47, 23);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 48; ++x) {
      ASSERT_EQ(large[y][x], small[y / 3][x / 3]) << x << "," << y;
    }
  }
}

// A character partly outside the viewport is drawn partly: exactly its
// pixels inside, none outside.
TEST_F(TextTest, ClippingCutsCharactersPixelByPixel) {
  for (std::int16_t font : {DefaultFont, SmallFont}) {
    ResetDrawing();
    SetTextStyle(font, HorizDir, font == SmallFont ? 4 : 2);
    OutTextXY(100, 100, "W8g");
    // A copy is needed because the screen is cleared and drawn again before the comparison.
    const auto whole = Snapshot();
    ResetDrawing();
    SetTextStyle(font, HorizDir, font == SmallFont ? 4 : 2);
    SetViewPort(105, 103, 120, 108, true);
    // Coordinates count from the viewport's corner, so (-5, -3) from (105, 103) is again (100,
    // 100), and the two drawings can be compared pixel for pixel.
    OutTextXY(-5, -3, "W8g");
    int inside = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const bool visible = x >= 105 && x <= 120 && y >= 103 && y <= 108;
        const std::uint8_t expected = visible ? whole->pixels[y][x] : 0;
        ASSERT_EQ(Screen().pixels[y][x], expected) << font << " at " << x << "," << y;
        inside += visible && expected != 0;
      }
    }
    // Without this, two blank drawings would match and the test would pass having shown nothing.
    EXPECT_GT(inside, 10) << font;
  }
}

TEST_F(TextTest, TheExitPromptFitsItsBox) {
  // The corners are inclusive, so this box, 0 to 168 by 460 to 468, is one pixel wider and taller
  // than the text's 168 by 8.
  SetViewPort(0, 460, TextWidth("Press any key to exit"), 460 + TextHeight("x"), true);
  ASSERT_EQ(GraphResult(), grOk);
  SetColor(9);
  OutTextXY(0, 0, "Press any key to exit");
  const PixelRect ink = InkBox();
  EXPECT_GE(ink.x1, 0);
  EXPECT_GE(ink.y1, 460);
  EXPECT_LE(ink.x2, 167);
  EXPECT_LE(ink.y2, 467);
  // The dirty rectangle was emptied in SetUp, so it must now cover the prompt's ink and nothing
  // more.
  EXPECT_TRUE(SameRect(TakeDirtyRect(), ink));
}

TEST_F(TextTest, LabelsOffTheScreenAreCutOff) {
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(534, 249, "15.75");
  const auto whole = Snapshot();
  ResetDrawing();
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(634, 249, "15.75");   // the last tick's label runs off the right edge
  OutTextXY(300, -13, "-12.60");  // rows -13 to -6: wholly above the screen
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The label is the reference moved 100 columns to the right, so column x must show what
      // column x - 100 showed. Everything left of 634 must stay black, which also proves that the
      // label above the screen left no trace.
      const std::uint8_t expected = x >= 634 ? whole->pixels[y][x - 100] : 0;
      ASSERT_EQ(Screen().pixels[y][x], expected) << x << "," << y;
    }
  }
  EXPECT_GT(InkCount(), 0);
  ResetDrawing();
  SetTextStyle(DefaultFont, HorizDir, 1);
  // An 8-pixel character at -8 ends in column -1, just short of the screen. Text that is cut off
  // entirely must not mark anything dirty either.
  OutTextXY(-8, 0, "A");
  OutTextXY(0, 480, "A");
  EXPECT_EQ(InkCount(), 0);
  EXPECT_TRUE(TakeDirtyRect().Empty());
}

}  // namespace
