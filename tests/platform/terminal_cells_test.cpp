// The screen in character cells: small pictures on a blank screen, every
// cell of the grid checked; the text on the screen as the console and
// OutTextXY leave it; and the bytes of an update, played on a small model
// of a terminal, turn the old grid into the new one.
#include "platform/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/console/cp866.h"
#include "platform/screen/fonts.h"
#include "platform/screen/graph.h"
#include "platform/screen/graph_text.h"
#include "platform/screen/screen_buffer.h"
#include "tests/platform/graph_fixture.h"

namespace {

std::unique_ptr<Framebuffer> Blank() {
  auto screen = std::make_unique<Framebuffer>();
  std::memset(screen->pixels, 0, sizeof screen->pixels);
  return screen;
}

using Place = std::pair<int, int>;  // column, row

std::string Name(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Every cell of the grid: those given as they are given, all others blank
// black ground (places in skip are not looked at).
void ExpectCells(const CellGrid& grid, const std::map<Place, Cell>& expected,
                 const std::string& what, const std::vector<Place>& skip = {}) {
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      const Place place{column, row};
      if (std::find(skip.begin(), skip.end(), place) != skip.end()) continue;
      const auto it = expected.find(place);
      const Cell& got = grid.At(column, row);
      if (it == expected.end()) {
        EXPECT_TRUE(got.symbol == U' ' && got.bg == 0)
            << what << ": cell " << column << "," << row << " holds " << Name(got.symbol) << " on "
            << int{got.bg};
        continue;
      }
      EXPECT_EQ(Name(got.symbol), Name(it->second.symbol))
          << what << " at " << column << "," << row;
      EXPECT_EQ(int{got.bg}, int{it->second.bg}) << what << " at " << column << "," << row;
      if (got.symbol != U' ') {
        EXPECT_EQ(int{got.fg}, int{it->second.fg}) << what << " at " << column << "," << row;
      }
    }
  }
}

TEST(CellBlock, TheFinestGridThatFitsAndNoneBelow80By30) {
  struct Case {
    int columns, rows, block;
  } cases[] = {{79, 30, 0},   {80, 29, 0},     {80, 30, 8},  {127, 48, 8},
               {128, 47, 8},  {128, 48, 5},    {160, 60, 4}, {319, 200, 4},
               {320, 120, 2}, {1000, 1000, 2}, {0, 0, 0},    {200, 40, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(CellBlockFor(c.columns, c.rows), c.block) << c.columns << " x " << c.rows;
  }
}

// One block (the cell at column 1, row 1) holding a few pixels of colour 15:
// each part of it is a sextant's part; parts split 16 rows 5 + 5 + 6 and 8
// rows 2 + 3 + 3.
TEST(DrawCells, EachPartOfABlockIsItsSextantsPart) {
  struct Case {
    const char* what;
    int block;
    std::vector<Place> pixels;  // within the block
    char32_t symbol;
  } cases[] = {
      {"top left", 8, {{3, 4}}, U'\U0001FB00'},
      {"top right", 8, {{4, 4}}, U'\U0001FB01'},
      {"middle left", 8, {{0, 5}}, U'\U0001FB03'},
      {"bottom right", 8, {{7, 15}}, U'\U0001FB1E'},
      {"bottom left, from row 10", 8, {{0, 10}}, U'\U0001FB0F'},
      {"top row", 8, {{0, 0}, {7, 0}}, U'\U0001FB02'},
      {"left column", 8, {{1, 2}, {2, 7}, {3, 12}}, U'\u258C'},
      {"right column", 8, {{4, 0}, {4, 9}, {7, 15}}, U'\u2590'},
      {"every part", 8, {{0, 0}, {7, 0}, {0, 7}, {7, 7}, {0, 15}, {7, 15}}, U'\u2588'},
      {"4 x 8: top left", 4, {{1, 1}}, U'\U0001FB00'},
      {"4 x 8: middle left from row 2", 4, {{0, 2}}, U'\U0001FB03'},
      {"4 x 8: bottom right from row 5", 4, {{2, 5}}, U'\U0001FB1E'},
      {"5 x 10: right part from column 2", 5, {{2, 0}}, U'\U0001FB01'},
  };
  for (const Case& c : cases) {
    auto screen = Blank();
    for (const Place& p : c.pixels) {
      screen->pixels[2 * c.block + p.second][c.block + p.first] = 15;
    }
    const CellGrid grid = DrawCells(*screen, {}, c.block);
    ASSERT_EQ(grid.columns, 640 / c.block) << c.what;
    ASSERT_EQ(grid.rows, 480 / (2 * c.block)) << c.what;
    ExpectCells(grid, {{{1, 1}, Cell{c.symbol, 15, 0}}}, c.what);
  }
}

// The ground is a cell's commonest colour; the commonest other one draws
// every part holding anything but the ground, a third colour's too.
TEST(DrawCells, TwoColoursACellTheCommonestAsGround) {
  auto screen = Blank();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) screen->pixels[y][x] = 1;  // cell 0,0 blue
  }
  for (int x = 0; x < 8; ++x) screen->pixels[0][x] = 15;  // a white line at its top
  screen->pixels[15][7] = 4;                              // a red dot at its foot
  for (int y = 16; y < 32; ++y) {
    for (int x = 8; x < 16; ++x) screen->pixels[y][x] = 3;  // cell 1,1 all cyan
  }
  const CellGrid grid = DrawCells(*screen, {}, 8);
  ExpectCells(grid,
              {{{0, 0}, Cell{U'\U0001FB21', 15, 1}},  // parts 0, 1 and 5
               {{1, 1}, Cell{U' ', 3, 3}}},
              "ground and line");
}

bool Drawn(const Cell& cell) { return cell.symbol != U' '; }

// Lines of one pixel come out as rows and columns of symbols with no gap:
// across, down, where they cross, and a slope, whose cells touch from row
// to row.
TEST(DrawCells, LinesOfOnePixelStayUnbroken) {
  auto screen = Blank();
  for (int x = 0; x < 640; ++x) screen->pixels[20][x] = 15;
  for (int y = 0; y < 480; ++y) screen->pixels[y][100] = 14;
  std::map<Place, Cell> expected;
  for (int column = 0; column < 80; ++column) expected[{column, 1}] = {U'\U0001FB02', 15, 0};
  for (int row = 0; row < 30; ++row) expected[{12, row}] = {U'\u2590', 14, 0};
  expected[{12, 1}] = {U'\U0001FB28', 14, 0};  // the crossing: top row and right column
  ExpectCells(DrawCells(*screen, {}, 8), expected, "axes");

  auto slope = Blank();
  for (int y = 0; y < 480; ++y) slope->pixels[y][y * 4 / 3] = 15;
  for (int block : {8, 4, 2}) {
    const CellGrid grid = DrawCells(*slope, {}, block);
    int lastFirst = -1, lastEnd = -1;
    for (int row = 0; row < grid.rows; ++row) {
      int first = -1, end = -1;
      for (int column = 0; column < grid.columns; ++column) {
        if (!Drawn(grid.At(column, row))) continue;
        if (first < 0) first = column;
        EXPECT_TRUE(end < 0 || end == column) << "a gap in row " << row << " at " << block;
        end = column + 1;
      }
      ASSERT_GE(first, 0) << "row " << row << " is empty at " << block;
      if (lastFirst >= 0) {
        EXPECT_LE(first, lastEnd) << "rows " << row - 1 << " and " << row << " at " << block;
        EXPECT_GE(end, lastFirst) << "rows " << row - 1 << " and " << row << " at " << block;
      }
      lastFirst = first;
      lastEnd = end;
    }
  }
}

void PaintGlyph(Framebuffer& screen, int column, int row, std::uint8_t c) {
  const std::uint8_t* glyph = ConsoleGlyph(c);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      screen.pixels[row * 16 + y][column * 8 + x] = (glyph[y] & (0x80 >> x)) != 0 ? 7 : 0;
    }
  }
}

// The console's cells are text where its glyph still stands as painted; a
// glyph drawn over, or a control character's, is drawn as symbols.  In a
// finer grid the text runs on from its first cell, the rest of its place
// blank, and the cursor follows the text.
TEST(DrawCells, ConsoleTextWhereItsGlyphsStillShow) {
  auto screen = Blank();
  ConsoleCells console;
  const std::string text = std::string("Ab \x84") + '\x1b' + "z";  // ... Д ESC z
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    console.painted[1][2 + i] = c;
    PaintGlyph(*screen, 2 + static_cast<int>(i), 1, c);
  }
  screen->pixels[16 + 2][3 * 8 + 7] = 12;  // a red pixel on the b
  console.column = 8;
  console.row = 1;
  const ScreenTextView view{&console, nullptr};

  const CellGrid coarse = DrawCells(*screen, view, 8);
  const Cell grey{U' ', 7, 0};
  auto text_cell = [&](char32_t c) { return Cell{c, 7, 0}; };
  std::map<Place, Cell> expected{{{2, 1}, text_cell(U'A')},
                                 {{4, 1}, grey},
                                 {{5, 1}, text_cell(U'Д')},
                                 {{7, 1}, text_cell(U'z')}};
  ExpectCells(coarse, expected, "8 x 16", {{3, 1}, {6, 1}});
  for (const Place& symbols : {Place{3, 1}, Place{6, 1}}) {
    const char32_t s = coarse.At(symbols.first, symbols.second).symbol;
    EXPECT_TRUE(s >= 0x1FB00 || (s >= 0x2580 && s <= 0x259F)) << Name(s);
  }
  EXPECT_EQ(coarse.cursorColumn, 8);
  EXPECT_EQ(coarse.cursorRow, 1);

  // 4 x 8: console cell (c, 1) is cells 2c..2c+1 of rows 2 and 3.
  const CellGrid fine = DrawCells(*screen, view, 4);
  ExpectCells(fine,
              {{{4, 2}, text_cell(U'A')},
               {{8, 2}, grey},
               {{9, 2}, text_cell(U'Д')},
               {{14, 2}, text_cell(U'z')}},
              "4 x 8", {{6, 2}, {7, 2}, {6, 3}, {7, 3}, {12, 2}, {13, 2}, {12, 3}, {13, 3}});
  EXPECT_EQ(fine.cursorColumn, 15);  // after the z
  EXPECT_EQ(fine.cursorRow, 2);
}

class CellText : public GraphTest {
 protected:
  CellGrid Cells(int block = 8) { return DrawCells(Screen(), {nullptr, &ScreenTextRuns()}, block); }
};

Cell TextCell(char32_t c, std::uint8_t fg, std::uint8_t bg = 0) { return {c, fg, bg}; }

void ExpectWord(std::map<Place, Cell>& expected, int column, int row, const std::u32string& word,
                std::uint8_t fg, std::uint8_t bg = 0) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    expected[{column + static_cast<int>(i), row}] = TextCell(word[i], fg, bg);
  }
}

// OutTextXY's runs are text centred on where they were drawn, in their
// colour on the ground under them, their strokes taken away; a run drawn
// over is symbols again; a run drawn again and again in place (a blinking
// prompt) is one run in its last colour; a new graphics mode forgets them.
TEST_F(CellText, GraphicsTextIsWrittenAtItsPlace) {
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(14);
  OutTextXY(100, 100, "-3.15");
  std::map<Place, Cell> expected;
  {
    const TextRun& run = ScreenTextRuns().back();
    const int middle = (run.box.x1 + run.box.x2 + 1) / 2;
    ExpectWord(expected, static_cast<int>(std::lround(middle / 8.0 - 2.5)),
               (run.box.y1 + run.box.y2) / 2 / 16, U"-3.15", 14);
  }
  ExpectCells(Cells(), expected, "a label");

  for (std::uint16_t colour : {9, 10, 12}) {
    SetColor(colour);
    OutTextXY(300, 400, "Press");
  }
  EXPECT_EQ(ScreenTextRuns().size(), 2u);
  const TextRun& prompt = ScreenTextRuns().back();
  const int column =
      static_cast<int>(std::lround((prompt.box.x1 + prompt.box.x2 + 1) / 16.0 - 2.5));
  ExpectWord(expected, column, (prompt.box.y1 + prompt.box.y2) / 2 / 16, U"Press", 12);
  ExpectCells(Cells(), expected, "blinking in place");

  // A bar over the label: the label is gone, the bar drawn.
  SetFillStyle(SolidFill, 2);
  Bar(96, 96, 143, 111);
  for (const Cell& cell : Cells().cells) EXPECT_NE(cell.symbol, U'-');

  std::int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_TRUE(ScreenTextRuns().empty());
}

// Text that would cover a line or other text steps a cell aside, else a row
// up or down, where that is free, and keeps the ground it lands on.
TEST_F(CellText, TextStepsOffLinesAndOtherText) {
  SetTextStyle(SmallFont, HorizDir, 4);
  SetFillStyle(SolidFill, 1);
  Bar(0, 0, 639, 479);  // blue ground
  SetColor(15);
  Line(0, 100, 639, 100);     // row 6 of cells
  Line(320, 0, 320, 479);     // column 40
  OutTextXY(200, 94, "ab");   // on the line across
  OutTextXY(312, 200, "cd");  // on the line down
  const std::vector<TextRun> runs = ScreenTextRuns();
  ASSERT_EQ(runs.size(), 2u);
  const CellGrid grid = Cells();
  const auto find = [&](char32_t c) {
    for (int i = 0; i < grid.columns * grid.rows; ++i) {
      if (grid.cells[i].symbol == c) return Place{i % grid.columns, i / grid.columns};
    }
    return Place{-1, -1};
  };
  const Place a = find(U'a'), c = find(U'c');
  EXPECT_EQ(find(U'b'), Place(a.first + 1, a.second));
  EXPECT_EQ(find(U'd'), Place(c.first + 1, c.second));
  EXPECT_NE(a.second, 6) << "ab covers the line across";
  EXPECT_TRUE(a.second == 5 || a.second == 7);
  EXPECT_TRUE(c.first + 1 < 40 || c.first > 40) << "cd covers the line down";
  EXPECT_EQ(c.second, (runs[1].box.y1 + runs[1].box.y2) / 2 / 16);
  EXPECT_EQ(int{grid.At(a.first, a.second).bg}, 1);
  EXPECT_EQ(int{grid.At(a.first, a.second).fg}, 15);
  for (int column = 0; column < 80; ++column) {
    EXPECT_TRUE(Drawn(grid.At(column, 6))) << "the line across is broken at " << column;
  }
  for (int row = 0; row < 30; ++row) {
    EXPECT_TRUE(Drawn(grid.At(40, row))) << "the line down is broken at " << row;
  }
}

// A small model of a terminal: cursor moves, colours, clearing and
// characters, no wrap.  Enough to play what UpdateCells writes.
class ModelTerminal {
 public:
  ModelTerminal(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {}

  void Play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t j = i + 2;
        while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) ||
                                    bytes[j] == ';' || bytes[j] == '?')) {
          ++j;
        }
        ASSERT_LT(j, bytes.size());
        Control(bytes.substr(i + 2, j - i - 2), bytes[j]);
        i = j + 1;
        continue;
      }
      const char32_t c = NextUtf8(bytes, i);
      ASSERT_TRUE(column_ < columns_ && row_ < rows_) << "a character beyond the terminal";
      cells_[row_ * columns_ + column_] = Cell{c, fg_, bg_};
      if (column_ + 1 < columns_) ++column_;
    }
  }
  const Cell& At(int column, int row) const { return cells_[row * columns_ + column]; }
  int column_ = 0, row_ = 0;
  bool wrap_ = true;

 private:
  static std::uint8_t Screen(int ansi) {
    static constexpr std::uint8_t kBack[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return static_cast<std::uint8_t>(kBack[ansi % 10] + (ansi >= 60 ? 8 : 0));
  }
  void Control(const std::string& parameters, char final) {
    std::vector<int> n{0};
    for (char ch : parameters) {
      if (ch == ';') n.push_back(0);
      if (std::isdigit(static_cast<unsigned char>(ch))) n.back() = n.back() * 10 + (ch - '0');
    }
    switch (final) {
      case 'H':
        row_ = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
        column_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
        ASSERT_TRUE(row_ < rows_ && column_ < columns_) << "a move beyond the terminal";
        break;
      case 'J':
        for (Cell& cell : cells_) cell = Cell{U' ', 7, 0};
        break;
      case 'l':
        if (parameters == "?7") wrap_ = false;
        break;
      case 'h':
        if (parameters == "?7") wrap_ = true;
        break;
      case 'm':
        for (int p : n) {
          if (p == 0) fg_ = 7, bg_ = 0;
          if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) fg_ = Screen(p - 30);
          if ((p >= 40 && p <= 47) || (p >= 100 && p <= 107)) bg_ = Screen(p - 40);
        }
        break;
      default:
        FAIL() << "unexpected control " << parameters << final;
    }
  }
  int columns_, rows_;
  std::vector<Cell> cells_;
  std::uint8_t fg_ = 7, bg_ = 0;
};

void ExpectShows(const ModelTerminal& terminal, const CellGrid& grid, const std::string& what,
                 int columns = 0, int rows = 0) {
  for (int row = 0; row < (rows > 0 ? rows : grid.rows); ++row) {
    for (int column = 0; column < (columns > 0 ? columns : grid.columns); ++column) {
      const Cell& want = grid.At(column, row);
      const Cell& got = terminal.At(column, row);
      ASSERT_EQ(Name(got.symbol), Name(want.symbol)) << what << " at " << column << "," << row;
      ASSERT_EQ(int{got.bg}, int{want.bg}) << what << " at " << column << "," << row;
      if (want.symbol != U' ') {
        ASSERT_EQ(int{got.fg}, int{want.fg}) << what << " at " << column << "," << row;
      }
    }
  }
  EXPECT_EQ(terminal.column_, grid.cursorColumn) << what;
  EXPECT_EQ(terminal.row_, grid.cursorRow) << what;
}

CellGrid Picture(int variant) {
  auto screen = Blank();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      screen->pixels[y][x] = static_cast<std::uint8_t>(((x / 8 + y / 16 + variant) * 7) % 16);
    }
  }
  for (int x = 0; x < 640; ++x) screen->pixels[(x * 3 + variant) % 480][x] = 15;
  CellGrid grid = DrawCells(*screen, {}, 8);
  grid.cursorColumn = 3 + variant;
  grid.cursorRow = 2;
  return grid;
}

// The whole grid, then only what changed: the model shows each grid in turn,
// the cursor where the grid says; a change of a few cells is a few bytes,
// none is none, and a cursor that moved is one move.
TEST(UpdateCells, TheBytesTurnTheTerminalIntoTheNewGrid) {
  ModelTerminal terminal(80, 30);
  const CellGrid first = Picture(0);
  const std::string whole = UpdateCells(nullptr, first);
  terminal.Play(whole);
  EXPECT_FALSE(terminal.wrap_) << "line wrap stays on";
  ExpectShows(terminal, first, "the first grid");

  CellGrid second = first;
  second.cells[5 * 80 + 10] = Cell{U'x', 14, 1};
  second.cells[5 * 80 + 11] = Cell{U'y', 14, 1};
  second.cells[29 * 80 + 79] = Cell{U'\u2590', 2, 0};
  const std::string changes = UpdateCells(&first, second);
  EXPECT_LT(changes.size(), 60u) << changes;
  terminal.Play(changes);
  ExpectShows(terminal, second, "three cells changed");

  EXPECT_EQ(UpdateCells(&second, second), "");
  CellGrid moved = second;
  moved.cursorColumn = 40;
  EXPECT_EQ(UpdateCells(&second, moved), "\x1b[3;41H");

  const CellGrid other = Picture(5);
  terminal.Play(UpdateCells(&moved, other));
  ExpectShows(terminal, other, "a grid all changed");
  terminal.Play(LeaveCells(other));
  EXPECT_TRUE(terminal.wrap_) << "line wrap is not given back";
}

// A terminal smaller than the grid gets only the cells it has.
TEST(UpdateCells, OnlyTheCellsATerminalHas) {
  ModelTerminal terminal(50, 20);
  const CellGrid first = Picture(1);
  terminal.Play(UpdateCells(nullptr, first, 50, 20));
  ExpectShows(terminal, first, "cropped", 50, 20);
  const CellGrid second = Picture(2);
  terminal.Play(UpdateCells(&first, second, 50, 20));
  ExpectShows(terminal, second, "cropped, changed", 50, 20);
}

}  // namespace
