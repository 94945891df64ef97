// The screen drawn with a terminal's own characters, where the terminal shows
// no pictures: each cell a block of screen pixels, drawn as a sextant symbol
// (2 x 3 parts) in two of the 16 colours; the text on the screen written as
// text at its place, readable and copyable.  Blocks are 8 x 16 pixels (80 x
// 30 cells) or finer where the terminal has the cells for it.
//
//   CellGrid grid = DrawCells(Screen(), ReadScreenText(), CellBlockFor(columns, rows));
//   write(1, UpdateCells(nullptr, grid));   // the whole screen
//   write(1, UpdateCells(&shown, grid));    // then only the cells that changed
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/framebuffer.h"
#include "platform/screen/screen_text.h"

// The console's 80 x 25 cells of 8 x 16 pixels as painted (0: not painted)
// and its cursor.
struct ConsoleCells {
  std::uint8_t painted[25][80] = {};
  int column = 0, row = 0;
};

struct ScreenTextView {
  const ConsoleCells* console = nullptr;
  const std::vector<TextRun>* runs = nullptr;
};

struct Cell {
  char32_t symbol = U' ';
  std::uint8_t fg = 7, bg = 0;  // screen colours
  bool operator==(const Cell&) const = default;
};

struct CellGrid {
  int blockWidth = 0;  // pixels of the screen per cell, across; twice that down
  int columns = 0, rows = 0;
  std::vector<Cell> cells;  // row by row
  int cursorColumn = 0, cursorRow = 0;

  const Cell& At(int column, int row) const { return cells[row * columns + column]; }
};

// The finest block whose grid fits columns x rows of the terminal (8, 5, 4
// or 2 pixels across); 0 below 80 x 30.
int CellBlockFor(int columns, int rows);

CellGrid DrawCells(const Framebuffer& screen, const ScreenTextView& text, int blockWidth);

// The bytes that turn the terminal from before (nullptr: unknown, the whole
// grid is written) into now, for a terminal of at least the grid's size;
// cells beyond visibleColumns x visibleRows (0: all) are left out.  Line
// wrap is off while the cells show; the cursor ends on the console's cursor.
std::string UpdateCells(const CellGrid* before, const CellGrid& now, int visibleColumns = 0,
                        int visibleRows = 0);
// Colours and line wrap as the terminal had them, the cursor on a new line
// below the grid.
std::string LeaveCells(const CellGrid& shown);

// The cells a terminal of columns x rows shows of the graphics screen, and
// what was last written to it.
struct TerminalCells {
  int blockWidth = 8;
  int columns = 0, rows = 0;
  std::optional<CellGrid> shown;
};
// The screen as it stands now, with the console's text and the graphics
// text on it: the cells that changed since last time, or all of them.
std::string RefreshCells(TerminalCells& cells, bool whole);
