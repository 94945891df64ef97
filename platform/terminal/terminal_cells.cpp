// Our own renderer rather than a general image-to-text library: the screen
// has 16 indexed colours that are exactly the terminal's 16, lines one pixel
// wide and text whose characters are known, so each cell needs only its two
// colours, a sextant pattern and, where text stands, the text itself; the
// result is the same on every terminal and build, cell for cell.
#include "platform/terminal/terminal_cells.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/console/console.h"
#include "platform/console/cp866.h"
#include "platform/screen/fonts.h"
#include "platform/screen/screen_buffer.h"

namespace {

constexpr int kConsoleCellWidth = 8;
constexpr int kConsoleCellHeight = 16;
constexpr std::uint8_t kConsoleText = 7;
constexpr int kBlockWidths[] = {2, 4, 5, 8};  // each divides 640, twice each divides 480

// The sextant for a pattern of parts (bit 0 top left, 1 top right, 2 middle
// left ... 5 bottom right).  The two half columns are block elements.
char32_t Sextant(int pattern) {
  if (pattern == 0) return U' ';
  if (pattern == 21) return U'\u258C';
  if (pattern == 42) return U'\u2590';
  if (pattern == 63) return U'\u2588';
  return static_cast<char32_t>(0x1FB00 + pattern - 1 - (pattern > 21 ? 1 : 0) -
                               (pattern > 42 ? 1 : 0));
}

// A cell's two colours and which of its six parts hold the second: the
// commonest colour is the ground, the commonest other one draws every part
// that holds anything but the ground.
Cell DrawBlock(const Framebuffer& screen, int left, int top, int width, int height) {
  int count[16] = {};
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) ++count[screen.pixels[y][x] & 15];
  }
  int bg = 0;
  for (int c = 1; c < 16; ++c) {
    if (count[c] > count[bg]) bg = c;
  }
  int fg = -1;
  for (int c = 0; c < 16; ++c) {
    if (c != bg && count[c] > 0 && (fg < 0 || count[c] > count[fg])) fg = c;
  }
  Cell cell;
  cell.bg = static_cast<std::uint8_t>(bg);
  if (fg < 0) {
    cell.fg = cell.bg;
    return cell;
  }
  int pattern = 0;
  for (int part = 0; part < 6; ++part) {
    const int x0 = left + (part % 2) * width / 2;
    const int x1 = left + (part % 2 + 1) * width / 2;
    const int y0 = top + (part / 2) * height / 3;
    const int y1 = top + (part / 2 + 1) * height / 3;
    for (int y = y0; y < y1 && (pattern & (1 << part)) == 0; ++y) {
      for (int x = x0; x < x1; ++x) {
        if (screen.pixels[y][x] != bg) {
          pattern |= 1 << part;
          break;
        }
      }
    }
  }
  cell.fg = static_cast<std::uint8_t>(fg);
  cell.symbol = Sextant(pattern);
  return cell;
}

bool Printable(std::uint8_t c) { return c >= 0x20 && c != 0x7F; }

// The console's glyph still stands in its cell, as the console painted it.
bool ShowsGlyph(const Framebuffer& screen, int row, int column, std::uint8_t c) {
  const std::uint8_t* glyph = ConsoleGlyph(c);
  for (int y = 0; y < kConsoleCellHeight; ++y) {
    const std::uint8_t* pixels = screen.pixels[row * kConsoleCellHeight + y];
    for (int x = 0; x < kConsoleCellWidth; ++x) {
      const std::uint8_t want = (glyph[y] & (0x80 >> x)) != 0 ? kConsoleText : 0;
      if (pixels[column * kConsoleCellWidth + x] != want) return false;
    }
  }
  return true;
}

bool StillShows(const Framebuffer& screen, const TextRun& run) {
  const std::uint8_t* pixels = &screen.pixels[0][0];
  for (std::uint32_t at : run.pixels) {
    if (pixels[at] != run.colour) return false;
  }
  return true;
}

// Text to be written into the grid: its first cell and characters.
struct Words {
  int column, row;
  std::string cp866;
  std::uint8_t colour;
  bool console;  // left where it stands; others may step to a free row
  int consoleColumn = 0, consoleRow = 0;
};

// The text's cells hold nothing but ground, and no other text.
bool Free(const CellGrid& grid, const std::vector<bool>& taken, int column, int row, int length) {
  if (row < 0 || row >= grid.rows) return false;
  for (int at = row * grid.columns + column; length-- > 0; ++at) {
    if (taken[static_cast<std::size_t>(at)] ||
        grid.cells[static_cast<std::size_t>(at)].symbol != U' ') {
      return false;
    }
  }
  return true;
}

void Write(CellGrid& grid, const Words& words) {
  for (std::size_t i = 0; i < words.cp866.size(); ++i) {
    const int column = words.column + static_cast<int>(i);
    if (column < 0 || column >= grid.columns) continue;
    Cell& cell = grid.cells[static_cast<std::size_t>(words.row * grid.columns + column)];
    const auto c = static_cast<std::uint8_t>(words.cp866[i]);
    cell.symbol = Printable(c) ? Cp866ToUnicode(c) : U' ';
    cell.fg = words.colour;
  }
}

// The console's cells that still show their glyphs, as text running on from
// where each stretch of them starts; taken out of bare.
void TakeConsoleText(const Framebuffer& screen, const ConsoleCells& console, int bw,
                     Framebuffer& bare, std::vector<Words>& words) {
  const int bh = 2 * bw;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const std::uint8_t c = console.painted[row][column];
      if (c == 0 || !Printable(c) || !ShowsGlyph(screen, row, column, c)) continue;
      for (int y = 0; y < kConsoleCellHeight; ++y) {
        std::memset(&bare.pixels[row * kConsoleCellHeight + y][column * kConsoleCellWidth], 0,
                    kConsoleCellWidth);
      }
      const bool follows =
          !words.empty() && words.back().console && words.back().consoleRow == row &&
          words.back().consoleColumn + static_cast<int>(words.back().cp866.size()) == column;
      if (follows) {
        words.back().cp866 += static_cast<char>(c);
        continue;
      }
      words.push_back({column * kConsoleCellWidth / bw,
                       (row * kConsoleCellHeight + (kConsoleCellHeight - 1) / 2) / bh,
                       std::string(1, static_cast<char>(c)), kConsoleText, true, column, row});
    }
  }
}

// The graphics text that still shows, centred where it was drawn; its
// strokes taken out of bare, the latest first, so each gives back what lay
// under it.
void TakeRuns(const Framebuffer& screen, const std::vector<TextRun>& runs, const CellGrid& grid,
              Framebuffer& bare, std::vector<Words>& words) {
  std::vector<bool> shows(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) shows[i] = StillShows(screen, runs[i]);
  std::uint8_t* pixels = &bare.pixels[0][0];
  for (std::size_t i = runs.size(); i-- > 0;) {
    if (!shows[i]) continue;
    for (std::size_t p = 0; p < runs[i].pixels.size(); ++p) {
      pixels[runs[i].pixels[p]] = runs[i].under[p];
    }
  }
  const int bw = grid.blockWidth;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (!shows[i]) continue;
    const TextRun& run = runs[i];
    const int length = static_cast<int>(run.text.size());
    // Centred on the run, which the cells' wider characters may overhang.
    const double middle = (run.box.x1 + run.box.x2 + 1) / 2.0;
    int column = static_cast<int>(std::lround(middle / bw - length / 2.0));
    column = std::clamp(column, 0, std::max(0, grid.columns - length));
    words.push_back(
        {column, ((run.box.y1 + run.box.y2) / 2) / (2 * bw), run.text, run.colour, false});
  }
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

std::string MoveTo(int row, int column) {
  std::string out = "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
  return out;
}

// The screen's colour order (blue before red) as the terminal's.
int Ansi(std::uint8_t colour) {
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[colour & 7] + (colour >= 8 ? 60 : 0);
}

}  // namespace

int CellBlockFor(int columns, int rows) {
  for (int width : kBlockWidths) {
    if (kScreenWidth / width <= columns && kScreenHeight / (2 * width) <= rows) return width;
  }
  return 0;
}

CellGrid DrawCells(const Framebuffer& screen, const ScreenTextView& text, int blockWidth) {
  CellGrid grid;
  const int bw = blockWidth;
  const int bh = 2 * blockWidth;
  grid.blockWidth = bw;
  grid.columns = kScreenWidth / bw;
  grid.rows = kScreenHeight / bh;

  // The picture without its text, and the text to write instead.
  auto bare = std::make_unique<Framebuffer>(screen);
  std::vector<Words> words;
  if (text.console != nullptr) TakeConsoleText(screen, *text.console, bw, *bare, words);
  if (text.runs != nullptr) TakeRuns(screen, *text.runs, grid, *bare, words);

  grid.cells.resize(static_cast<std::size_t>(grid.columns) * grid.rows);
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      grid.cells[static_cast<std::size_t>(row * grid.columns + column)] =
          DrawBlock(*bare, column * bw, row * bh, bw, bh);
    }
  }

  // Text that would cover a line or other text steps a cell aside or a row
  // up or down where that is free; the console's stays where it is.
  std::vector<bool> taken(grid.cells.size());
  for (Words& w : words) {
    const int length = std::min(static_cast<int>(w.cp866.size()), grid.columns - w.column);
    if (!w.console && !Free(grid, taken, w.column, w.row, length)) {
      static constexpr int kSteps[][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // across, down
      for (const auto& step : kSteps) {
        const int column = w.column + step[0];
        if (column < 0 || column + length > grid.columns) continue;
        if (Free(grid, taken, column, w.row + step[1], length)) {
          w.column = column;
          w.row += step[1];
          break;
        }
      }
    }
    if (w.row < 0 || w.row >= grid.rows) continue;
    Write(grid, w);
    for (int i = 0; i < length; ++i) {
      taken[static_cast<std::size_t>(w.row * grid.columns + w.column + i)] = true;
    }
  }

  // The cursor: where the console's next character would go.
  if (text.console != nullptr) {
    const ConsoleCells& console = *text.console;
    grid.cursorColumn = console.column * kConsoleCellWidth / bw;
    grid.cursorRow = (console.row * kConsoleCellHeight + (kConsoleCellHeight - 1) / 2) / bh;
    for (const Words& w : words) {
      if (w.console && w.consoleRow == console.row && w.consoleColumn <= console.column) {
        grid.cursorColumn = w.column + console.column - w.consoleColumn;
      }
    }
    grid.cursorColumn = std::clamp(grid.cursorColumn, 0, grid.columns - 1);
    grid.cursorRow = std::clamp(grid.cursorRow, 0, grid.rows - 1);
  }
  return grid;
}

std::string UpdateCells(const CellGrid* before, const CellGrid& now, int visibleColumns,
                        int visibleRows) {
  const bool whole = before == nullptr || before->columns != now.columns ||
                     before->rows != now.rows || before->cells.size() != now.cells.size();
  const int columns = visibleColumns > 0 ? std::min(visibleColumns, now.columns) : now.columns;
  const int rows = visibleRows > 0 ? std::min(visibleRows, now.rows) : now.rows;
  std::string out;
  if (whole) out = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
  int atRow = -1, atColumn = -1;  // the terminal's cursor, where known
  int fg = -1, bg = -1;           // its colours, once set
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const Cell& cell = now.At(column, row);
      if (!whole && before->At(column, row) == cell) continue;
      if (row != atRow || column != atColumn) out += MoveTo(row, column);
      const bool blank = cell.symbol == U' ';
      if (cell.bg != bg || (!blank && cell.fg != fg)) {
        out += "\x1b[";
        AppendNumber(out, 30 + Ansi(cell.fg));
        out += ';';
        AppendNumber(out, 40 + Ansi(cell.bg));
        out += 'm';
        fg = cell.fg;
        bg = cell.bg;
      }
      AppendUtf8(out, cell.symbol);
      atRow = row;
      atColumn = column + 1 < columns ? column + 1 : -1;  // no wrap: stays at the edge
    }
  }
  const bool cursorMoved =
      whole || before->cursorColumn != now.cursorColumn || before->cursorRow != now.cursorRow;
  if (out.empty() && !cursorMoved) return out;
  if (now.cursorRow < rows && now.cursorColumn < columns) {
    out += MoveTo(now.cursorRow, now.cursorColumn);
  }
  return out;
}

std::string LeaveCells(const CellGrid& shown) {
  return "\x1b[0m\x1b[?7h" + MoveTo(std::max(shown.rows - 1, 0), 0) + "\r\n";
}

std::string RefreshCells(TerminalCells& cells, bool whole) {
  ConsoleCells console;
  for (int row = 0; row < kConsoleRows; ++row) {
    for (int column = 0; column < kConsoleColumns; ++column) {
      console.painted[row][column] = ConsolePainted(row, column);
    }
  }
  console.column = ConsoleColumn();
  console.row = ConsoleRow();
  const std::vector<TextRun>& runs = ScreenTextRuns();
  CellGrid grid = DrawCells(Screen(), {&console, &runs}, cells.blockWidth);
  std::string out =
      UpdateCells(whole || !cells.shown ? nullptr : &*cells.shown, grid, cells.columns, cells.rows);
  cells.shown = std::move(grid);
  return out;
}
