// The console's teletype: text at the cursor, painted into 8 x 16 cells of
// the graphics screen while the character services draw it.
#include "platform/console/console.h"

#include <cstdint>
#include <cstring>

#include "numeric/run_error.h"
#include "platform/base/display.h"
#include "platform/base/os_error.h"
#include "platform/console/console_fault.h"
#include "platform/console/console_state.h"
#include "platform/screen/fonts.h"
#include "platform/screen/graph.h"
#include "platform/screen/screen_buffer.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kWindowBottom = kConsoleRows * kCellHeight - 1;  // pixel row 399
// The colour of the text under the cursor when the program started.
constexpr std::uint8_t kTextColour = 7;
constexpr std::size_t kMaxReportLength = 255;

// The teletype's part of the console's state.
int& column = Console().column;
int& row = Console().row;
bool& directVideo = Console().directVideo;
// What each cell was last painted with, for a display that writes the
// screen's text as text.
auto& painted = Console().painted;

void PaintCell(std::uint8_t c) {
  Framebuffer& screen = Screen();
  const std::uint8_t* glyph = ConsoleGlyph(c);
  const int left = column * kCellWidth;
  const int top = row * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      screen.pixels[top + y][left + x] = (glyph[y] & (0x80 >> x)) != 0 ? kTextColour : 0;
    }
  }
  MarkDirty({left, top, left + kCellWidth - 1, top + kCellHeight - 1});
  painted[row][column] = c;
}

// Done when the screen is next looked at, once for all the line ends
// before it.
void ScrollWindow() {
  ScrollTopRows(kWindowBottom + 1, kCellHeight);
  std::memmove(painted[0], painted[1], sizeof painted - sizeof painted[0]);
  std::memset(painted[kConsoleRows - 1], 0, sizeof painted[0]);
  MarkDirty({0, 0, kScreenWidth - 1, kWindowBottom});
}

// The cursor keeps its place on the last row when nothing is painted: a
// terminal scrolls by itself.
void LineFeed(bool paint) {
  if (row < kConsoleRows - 1) {
    ++row;
  } else if (paint) {
    ScrollWindow();
  }
}

void Teletype(std::string_view text, bool paint) {
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    switch (c) {
      case 7:  // the bell is not rung
        break;
      case 8:
        if (column > 0) --column;
        break;
      case 10:
        LineFeed(paint);
        break;
      case 13:
        column = 0;
        break;
      default:
        if (paint) PaintCell(c);
        if (++column == kConsoleColumns) {
          column = 0;
          LineFeed(paint);
        }
    }
  }
}

bool Painting() { return GraphicsOn() && !directVideo; }

int Emit(std::string_view text) {
  Teletype(text, Painting());
  const int err = CurrentDisplay().WriteText(text, GraphicsOn());
  if (err == 0) return 0;
  const int code = RunErrorFromErrno(err);
  NoteConsoleFault(code, err, ConsoleStream::kOutput);
  return code;
}

}  // namespace

int ConsoleWrite(std::string_view cp866) {
  if (BreakPending()) {
    EchoBreak();
    return kBreak;
  }
  return Emit(cp866);
}

int ConsoleColumn() { return column; }
int ConsoleRow() { return row; }

void ConsoleHome() {
  column = 0;
  row = 0;
  std::memset(painted, 0, sizeof painted);
}

std::uint8_t ConsolePainted(int cellRow, int cellColumn) { return painted[cellRow][cellColumn]; }

void SetDirectVideo(bool on) { directVideo = on; }
bool DirectVideo() { return directVideo; }

// The report goes through the operating system's character output, which
// draws on the graphics screen whatever DirectVideo says.
void WriteStopReport(std::string_view cp866Line) {
  constexpr std::string_view kLineEnd = "\r\n";
  char line[kMaxReportLength + 2];
  std::size_t length = cp866Line.size() < kMaxReportLength ? cp866Line.size() : kMaxReportLength;
  std::memcpy(line, cp866Line.data(), length);
  if (!std::string_view(line, length).ends_with(kLineEnd)) {
    std::memcpy(line + length, kLineEnd.data(), kLineEnd.size());
    length += kLineEnd.size();
  }
  const std::string_view text(line, length);
  Teletype(text, GraphicsOn());
  CurrentDisplay().WriteReport(text);
}

void EchoBreak() {
  ClearBreak();
  Emit("^C\r\n");
}
