// Graphics mode, its state, and the drawing operations other than text.
#include "platform/screen/graph.h"

#include <cstring>

#include "platform/base/display.h"
#include "platform/screen/graph_line.h"
#include "platform/screen/graph_state.h"
#include "platform/screen/screen_text.h"

namespace {

// The library's state (graph_state.cpp), under its short name.
GraphState& state = Graph();
GraphHook startHook = nullptr;  // graphics mode has just started
GraphHook endHook = nullptr;    // graphics mode is about to end

// Keeps the low four bits, so 17 becomes 1.
std::uint8_t PaletteColor(std::uint16_t color) { return static_cast<std::uint8_t>(color & 0x0F); }

bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// Takes viewport-relative ends. PlotLine clips the line and grows changed around the pixels it
// sets, so only the visible part is marked.
void DrawLine(int x1, int y1, int x2, int y2) {
  PixelRect changed;
  PlotLine(ScreenColumn(x1), ScreenRow(y1), ScreenColumn(x2), ScreenRow(y2), state.color,
           ClipArea(), changed);
  MarkDirty(changed);
}

}  // namespace

void SetGraphicsStartHook(GraphHook hook) { startHook = hook; }
void SetGraphicsEndHook(GraphHook hook) { endHook = hook; }

void ResetScreen() {
  state = GraphState{};
  ClearScreenBuffer();
  ClearScreenText();
}

void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path) {
  (void)path;  // the driver is built in: there is no file to look for
  std::int16_t code = grOk;
  if (driver != Detect && driver != VGA) {
    code = grNotDetected;
  } else if (driver == VGA && mode != VGAHi) {
    code = grInvalidMode;
  } else if (!state.on) {
    code = static_cast<std::int16_t>(CurrentDisplay().OpenGraphics());
  }
  if (code != grOk) {
    state.result = code;
    driver = code;
    return;
  }
  state = GraphState{};
  state.on = true;
  driver = VGA;
  mode = VGAHi;
  Framebuffer& screen = Screen();
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  ClearScreenText();
  MarkDirty(PixelRect{0, 0, kScreenWidth - 1, kScreenHeight - 1});
  if (startHook != nullptr) startHook();
}

// Successful drawing leaves the code alone, so an error stays until it is read here, replaced by a
// later one, or reset with the whole state.
std::int16_t GraphResult() {
  const std::int16_t code = state.result;
  state.result = grOk;
  return code;
}

std::string GraphErrorMsg(std::int16_t code) {
  struct Message {
    std::int16_t code;
    const char* text;
  };
  static constexpr Message kMessages[] = {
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
  };
  for (const Message& message : kMessages) {
    if (message.code == code) return message.text;
  }
  // Reached for codes not in the table: -15 gives "Graphics error (-15)".
  return "Graphics error (" + std::to_string(code) + ")";
}

void CloseGraph() {
  if (!state.on) return;
  // The hook must run before the mode is switched off, while drawing and reading pixels still
  // work. The check above keeps a second CloseGraph from calling it again.
  if (endHook != nullptr) endHook();
  state.on = false;
  CurrentDisplay().CloseGraphics();
}

bool GraphicsOn() { return state.on; }

void GetViewSettings(ViewPortType& view) { view = state.view; }

void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip) {
  if (!GraphReady()) return;
  // Corners are inclusive, so 639 is the largest x2 and x1 == x2 is a viewport one pixel wide. A
  // refused call keeps the old viewport.
  if (x1 < 0 || x1 > x2 || x2 >= kScreenWidth || y1 < 0 || y1 > y2 || y2 >= kScreenHeight) {
    state.result = grError;
    return;
  }
  state.view = ViewPortType{x1, y1, x2, y2, clip};
  state.cpX = state.cpY = 0;
}

void SetColor(std::uint16_t color) {
  if (GraphReady()) state.color = PaletteColor(color);
}

std::uint16_t GetColor() { return state.color; }

void SetFillStyle(std::uint16_t pattern, std::uint16_t color) {
  if (!GraphReady()) return;
  // A refused pattern leaves the fill colour unchanged as well.
  if (pattern != EmptyFill && pattern != SolidFill) {
    state.result = grError;
    return;
  }
  state.fillPattern = static_cast<std::uint8_t>(pattern);
  state.fillColor = PaletteColor(color);
}

void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (!GraphReady()) return;
  const PixelRect clip = ClipArea();
  // The corners may come in either order. With a viewport over columns 100 to 200, x from 150 to
  // -10 becomes 90 to 250 on screen and is then cut to 100 to 200. A bar wholly outside ends with
  // crossed corners, left to FillRect's Empty check.
  PixelRect r{ScreenColumn(x1 < x2 ? x1 : x2), ScreenRow(y1 < y2 ? y1 : y2),
              ScreenColumn(x1 < x2 ? x2 : x1), ScreenRow(y1 < y2 ? y2 : y1)};
  if (r.x1 < clip.x1) r.x1 = clip.x1;
  if (r.y1 < clip.y1) r.y1 = clip.y1;
  if (r.x2 > clip.x2) r.x2 = clip.x2;
  if (r.y2 > clip.y2) r.y2 = clip.y2;
  FillRect(r, state.fillPattern == SolidFill ? state.fillColor : state.background);
}

void Rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (!GraphReady()) return;
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (GraphReady()) DrawLine(x1, y1, x2, y2);
}

void MoveTo(std::int16_t x, std::int16_t y) {
  if (!GraphReady()) return;
  state.cpX = x;
  state.cpY = y;
}

void LineTo(std::int16_t x, std::int16_t y) {
  if (!GraphReady()) return;
  // The line is clipped, but the current position moves to the full end point even when that is
  // outside the viewport.
  DrawLine(state.cpX, state.cpY, x, y);
  state.cpX = x;
  state.cpY = y;
}

std::int16_t GetX() { return state.cpX; }
std::int16_t GetY() { return state.cpY; }

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color) {
  if (!GraphReady()) return;
  const int column = ScreenColumn(x), row = ScreenRow(y);
  const PixelRect clip = ClipArea();
  // SetViewPort admits only rectangles on the screen, so this clip test also keeps the array index
  // below in range.
  if (column < clip.x1 || column > clip.x2 || row < clip.y1 || row > clip.y2) return;
  Screen().pixels[row][column] = PaletteColor(color);
  MarkDirty(PixelRect{column, row, column, row});
}

std::uint16_t GetPixel(std::int16_t x, std::int16_t y) {
  if (!GraphReady()) return 0;
  const int column = ScreenColumn(x), row = ScreenRow(y);
  // Reading is bounded by the screen, not the clip area: with the viewport at column 100, x = -10
  // reads column 90.
  return OnScreen(column, row) ? Screen().pixels[row][column] : 0;
}
