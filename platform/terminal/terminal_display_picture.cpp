// The terminal display's pictures: whether the terminal shows them, the
// picture while graphics mode is on, and its redraw after a resize.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "platform/base/break_flag.h"
#include "platform/base/key_codes.h"
#include "platform/base/resize_flag.h"
#include "platform/screen/graph.h"
#include "platform/screen/screen_buffer.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_query.h"

int TerminalDisplay::OpenGraphics() {
  if (graphicsResult_ == grOk) StartPictures();
  return graphicsResult_;
}

// Asked once, at the first start of graphics mode.  Never of a pipe: input
// and output must both be the terminal, the answers coming on the input.
void TerminalDisplay::StartPictures() {
  if (picturesAsked_ || pictures_ == TerminalPictures::kNever) return;
  picturesAsked_ = true;
  if (!IsTerminal() || isatty(out_) != 1) return;
  EnterRawMode();  // the answers come unechoed and at once
  const TerminalGrid grid = ReadTerminalGrid(out_);
  if (pictures_ == TerminalPictures::kCells) return StartCells(grid);
  TerminalQuestions questions;
  questions.protocols = pictures_ == TerminalPictures::kAsk;
  questions.area = grid.pixelWidth <= 0 || grid.pixelHeight <= 0;
  questions.sixelLimit =
      pictures_ == TerminalPictures::kAsk || pictures_ == TerminalPictures::kSixel;
  TerminalAnswers answers;
  if (questions.protocols || questions.area || questions.sixelLimit) {
    std::string typed = AskTerminal(in_, out_, questions, kAnswerWaitMs, answers);
    // Ctrl-C ended the wait: the break, before anything is shown.
    if (const std::size_t at = typed.find(static_cast<char>(kKeyCtrlC)); at != std::string::npos) {
      typed.erase(at, 1);
      KeepTyped(typed);
      RequestBreak();
      return;
    }
    KeepTyped(typed);
  }
  PictureProtocol protocol = PictureProtocol::kSixel;
  if (pictures_ == TerminalPictures::kIterm) {
    protocol = PictureProtocol::kIterm;  // never the answer: its terminals answer sixel too
  } else if (pictures_ == TerminalPictures::kKitty || (questions.protocols && answers.kitty)) {
    protocol = PictureProtocol::kKitty;
  } else if (questions.protocols && !answers.sixel) {
    // The Linux console lacks the symbols and the light backgrounds.
    const char* term = std::getenv("TERM");
    if (answers.attributes && (term == nullptr || std::strcmp(term, "linux") != 0)) {
      StartCells(grid);
    }
    return;
  }
  PictureLayout layout = FitPicture(grid, answers.areaWidth, answers.areaHeight);
  if (layout.scale == 0) return StartCells(grid);  // too small for the picture: cells or text
  // Asked, only a terminal known to hold the picture gets it.
  if (questions.protocols && layout.cellWidth == 0) return StartCells(grid);
  // xterm shows sixel images up to a size of its own (1000 x 1000 unless set).
  if (protocol == PictureProtocol::kSixel) {
    sixelWidth_ = answers.sixelWidth;
    sixelHeight_ = answers.sixelHeight;
    layout = LimitPicture(layout, sixelWidth_, sixelHeight_);
  }
  // A picture the memory will not hold keeps the text display.
  const TerminalPicture picture{protocol, layout};
  if (!PictureMemoryAtHand(picture)) return;
  OpenPictureOutput();
  picture_ = picture;
}

// A second description of the terminal, of its own, without blocking: the
// shell's, shared with standard output, keeps its flags.  Where the
// terminal cannot be opened by its name, the pictures go out blocking.
void TerminalDisplay::OpenPictureOutput() {
  if (pictureOut_ >= 0) return;
  char name[256];
  if (ttyname_r(out_, name, sizeof name) != 0) return;
  pictureOut_ = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// A picture too large to make (its memory refused) leaves the text display,
// on a cleared terminal.
bool TerminalDisplay::WritePicture(const std::function<std::string()>& make) {
  std::string bytes;
  try {
    bytes = make();
  } catch (const std::bad_alloc&) {
    picture_.reset();
    WriteAll("\x1b[H\x1b[2J");
    return false;
  }
  WriteAll(bytes);
  return true;
}

// Below 80 x 30 cells the text display stays.  The cells' symbols exist in
// Unicode only: a terminal in another set keeps the text unless forced.
void TerminalDisplay::StartCells(const TerminalGrid& grid) {
  if (charsets_.output != Charset::kUtf8 && pictures_ != TerminalPictures::kCells) return;
  const int block = CellBlockFor(grid.columns, grid.rows);
  if (block > 0) cells_ = TerminalCells{block, grid.columns, grid.rows, std::nullopt};
}

void TerminalDisplay::Present(const Framebuffer& screen, const PixelRect& dirty) {
  if (cells_) {
    RedrawIfResized();
    if (!dirty.Empty()) WriteAll(RefreshCells(*cells_, false));
    return;
  }
  if (!picture_) return;
  RedrawIfResized();
  if (!picture_) return;
  WritePicture([&] { return UpdatePicture(*picture_, screen, dirty); });
}

// A new size: a new scale (one at the least: cropped then, rather than
// gone), the terminal cleared and the whole picture drawn again.
void TerminalDisplay::RedrawIfResized() {
  if (cells_ && TakeTerminalResize()) {  // the finest grid that fits, or cropped at 80 x 30
    const TerminalGrid grid = ReadTerminalGrid(out_);
    const int block = CellBlockFor(grid.columns, grid.rows);
    *cells_ = TerminalCells{block > 0 ? block : 8, grid.columns, grid.rows, std::nullopt};
    WriteAll(RefreshCells(*cells_, true));
  }
  if (!picture_ || !TakeTerminalResize()) return;
  TerminalGrid grid = ReadTerminalGrid(out_);
  const PictureLayout old = picture_->layout;
  if ((grid.pixelWidth <= 0 || grid.pixelHeight <= 0) && old.cellWidth > 0) {
    grid.pixelWidth = grid.columns * old.cellWidth;
    grid.pixelHeight = grid.rows * old.cellHeight;
  }
  const bool sixel = picture_->protocol == PictureProtocol::kSixel;
  picture_->layout = ResizedPicture(grid, sixel ? sixelWidth_ : 0, sixel ? sixelHeight_ : 0);
  WritePicture([&] { return ShowPicture(*picture_, Screen()); });
}

// The last picture stays; what follows goes below it.
// A picture given up for a break may have been cut in its middle: the
// string's end, so that the terminal reads text again.
void TerminalDisplay::EndPictures() {
  if (cells_) {
    std::string out = RefreshCells(*cells_, false);
    if (cells_->shown) out += LeaveCells(*cells_->shown);
    WriteAll(out);
    cells_.reset();
  }
  if (!picture_) return;
  const PixelRect dirty = TakeDirtyRect();
  if (!dirty.Empty()) WritePicture([&] { return UpdatePicture(*picture_, Screen(), dirty); });
  if (!picture_) return;
  WriteAll((stalled_ ? "\x1b\\" : "") + ParkBelowPicture(*picture_));
  picture_.reset();
}

// Keys typed while the terminal was answering go before any read later.
void TerminalDisplay::KeepTyped(const std::string& bytes) {
  if (bytes.empty()) return;
  const int unread = end_ - pos_;
  const int room = static_cast<int>(sizeof buffer_) - unread;
  const int kept = static_cast<int>(bytes.size()) < room ? static_cast<int>(bytes.size()) : room;
  std::memmove(buffer_, buffer_ + pos_, static_cast<std::size_t>(unread));
  std::memmove(buffer_ + kept, buffer_, static_cast<std::size_t>(unread));
  std::memcpy(buffer_, bytes.data(), static_cast<std::size_t>(kept));
  pos_ = 0;
  end_ = unread + kept;
}
