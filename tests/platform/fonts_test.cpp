// The font tables: coverage, the code page 866 mapping, and the rules the
// drawing relies on.
#include "platform/screen/fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/screen/small_font.h"

namespace {

bool Blank(const std::uint8_t* rows, int count) {
  for (int i = 0; i < count; ++i) {
    if (rows[i] != 0) return false;
  }
  return true;
}

bool SameConsoleGlyph(std::uint8_t a, std::uint8_t b) {
  return std::memcmp(ConsoleGlyph(a), ConsoleGlyph(b), 16) == 0;
}

TEST(ConsoleFontTest, EveryVisibleByteHasAGlyph) {
  for (int c = 1; c < 256; ++c) {
    if (c == 0x20 || c == 0xFF) {  // space and no-break space
      EXPECT_TRUE(Blank(ConsoleGlyph(c), 16)) << c;
    } else {
      EXPECT_FALSE(Blank(ConsoleGlyph(c), 16)) << c;
    }
  }
  EXPECT_TRUE(Blank(ConsoleGlyph(0), 16));
}

// Cyrillic letters that look like Latin ones share their shapes, so they sit
// where code page 866 puts them.
TEST(ConsoleFontTest, CyrillicLettersSitAtTheirCodePagePlaces) {
  const struct {
    std::uint8_t cyrillic;
    char latin;
  } twins[] = {{0x80, 'A'}, {0x82, 'B'}, {0x85, 'E'}, {0x8A, 'K'}, {0x8C, 'M'}, {0x8D, 'H'},
               {0x8E, 'O'}, {0x90, 'P'}, {0x91, 'C'}, {0x92, 'T'}, {0x95, 'X'}, {0xA0, 'a'},
               {0xA5, 'e'}, {0xAE, 'o'}, {0xE0, 'p'}, {0xE1, 'c'}, {0xE3, 'y'}, {0xE5, 'x'}};
  for (const auto& twin : twins) {
    EXPECT_TRUE(SameConsoleGlyph(twin.cyrillic, static_cast<std::uint8_t>(twin.latin)))
        << std::hex << int(twin.cyrillic);
  }
  EXPECT_FALSE(SameConsoleGlyph(0xF0, 0x85)) << "Ё is not Е";
  EXPECT_FALSE(SameConsoleGlyph(0x9F, 0xEF)) << "Я is not я";
}

TEST(ConsoleFontTest, BoxDrawingJoinsNeighbouringCells) {
  // ─ : one or two full rows and nothing else; │ : the same columns in every row.
  const std::uint8_t* horizontal = ConsoleGlyph(0xC4);
  int full = 0;
  for (int row = 0; row < 16; ++row) {
    EXPECT_TRUE(horizontal[row] == 0 || horizontal[row] == 0xFF) << row;
    full += horizontal[row] == 0xFF;
  }
  EXPECT_GE(full, 1);
  const std::uint8_t* vertical = ConsoleGlyph(0xB3);
  for (int row = 0; row < 16; ++row) EXPECT_EQ(vertical[row], vertical[0]) << row;
  EXPECT_NE(vertical[0], 0);
  // █ is solid.
  for (int row = 0; row < 16; ++row) EXPECT_EQ(ConsoleGlyph(0xDB)[row], 0xFF);
}

TEST(BitmapFontTest, PrintableAsciiIsDrawnAndKeepsItsLastColumnFree) {
  EXPECT_TRUE(Blank(BitmapGlyph(' '), 8));
  for (int c = 0x21; c <= 0x7E; ++c) {
    EXPECT_FALSE(Blank(BitmapGlyph(c), 8)) << char(c);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(BitmapGlyph(c)[row] & 0x01, 0) << char(c);
  }
  for (int c = 0x80; c < 256; ++c) EXPECT_TRUE(Blank(BitmapGlyph(c), 8)) << c;
}

TEST(SmallFontTest, PixelRoundingGoesHalfUpForBothSigns) {
  struct Case {
    int units, size, pixels;
  } cases[] = {{0, 4, 0},  {1, 4, 0},   {2, 4, 1},    {3, 4, 1},   {21, 4, 7},
               {-1, 4, 0}, {-2, 4, -1}, {-4, 4, -1},  {-5, 4, -2}, {21, 1, 2},
               {6, 1, 1},  {-6, 1, 0},  {21, 10, 18}, {28, 4, 9}};
  for (const auto& c : cases) {
    EXPECT_EQ(SmallFontPixels(c.units, c.size), c.pixels) << c.units << " at " << c.size;
  }
}

// The table is well formed: every glyph's points lie in the table, pen-ups
// separate strokes, and at the design size no stroke leaves the glyph's cell:
// its advance (the last column may touch the next cell's first, as the
// source's one-unit bearings round), the rows from one above the capitals to
// two below the base line.
TEST(SmallFontTest, GlyphsStayInsideTheirCells) {
  int total = 0;
  for (int c = kSmallFontFirst; c <= kSmallFontLast; ++c) {
    const SmallFontGlyph* glyph = SmallGlyph(static_cast<std::uint8_t>(c));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->first, total) << char(c);
    total += glyph->count;
    EXPECT_GT(glyph->advance, 0) << char(c);
    if (c == ' ') {
      EXPECT_EQ(glyph->count, 0);
      continue;
    }
    ASSERT_GT(glyph->count, 0) << char(c);
    const SmallFontPoint* points = kSmallFontPoints + glyph->first;
    EXPECT_NE(points[0].x, kSmallFontPenUp) << char(c);
    EXPECT_NE(points[glyph->count - 1].x, kSmallFontPenUp) << char(c);
    for (int i = 0; i < glyph->count; ++i) {
      if (points[i].x == kSmallFontPenUp) continue;
      const int x = SmallFontPixels(points[i].x, kSmallFontDesignSize);
      const int y = SmallFontPixels(points[i].y, kSmallFontDesignSize);
      EXPECT_GE(x, 0) << char(c);
      EXPECT_LE(x, SmallFontAdvance(static_cast<std::uint8_t>(c), kSmallFontDesignSize)) << char(c);
      EXPECT_GE(y, -1) << char(c);
      EXPECT_LE(y, SmallFontHeight(kSmallFontDesignSize) + 1) << char(c);
    }
  }
  EXPECT_EQ(SmallGlyph(31), nullptr);
  EXPECT_EQ(SmallGlyph(127), nullptr);
  EXPECT_EQ(SmallFontAdvance(200, 4), SmallFontAdvance(' ', 4));
}

}  // namespace
