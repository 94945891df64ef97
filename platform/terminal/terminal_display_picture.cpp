// The terminal display's pictures: whether the terminal shows them, the
// picture while graphics mode is on, and its redraw after a resize.
#include <unistd.h>

#include <cstring>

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
  TerminalQuestions questions;
  questions.protocols = pictures_ == TerminalPictures::kAsk;
  questions.area = grid.pixelWidth <= 0 || grid.pixelHeight <= 0;
  questions.sixelLimit = pictures_ != TerminalPictures::kKitty;
  TerminalAnswers answers;
  if (questions.protocols || questions.area || questions.sixelLimit) {
    KeepTyped(AskTerminal(in_, out_, questions, kAnswerWaitMs, answers));
  }
  PictureProtocol protocol = PictureProtocol::kSixel;
  if (pictures_ == TerminalPictures::kKitty || (questions.protocols && answers.kitty)) {
    protocol = PictureProtocol::kKitty;
  } else if (questions.protocols && !answers.sixel) {
    return;  // the text display, as ever
  }
  PictureLayout layout = FitPicture(grid, answers.areaWidth, answers.areaHeight);
  if (layout.scale == 0) return;  // too small for the picture: text
  // xterm shows sixel images up to a size of its own (1000 x 1000 unless set).
  if (protocol == PictureProtocol::kSixel) {
    sixelWidth_ = answers.sixelWidth;
    sixelHeight_ = answers.sixelHeight;
    layout = LimitPicture(layout, sixelWidth_, sixelHeight_);
  }
  picture_ = TerminalPicture{protocol, layout};
}

void TerminalDisplay::Present(const Framebuffer& screen, const PixelRect& dirty) {
  if (!picture_) return;
  RedrawIfResized();
  WriteAll(UpdatePicture(*picture_, screen, dirty));
}

// A new size: a new scale (one at the least: cropped then, rather than
// gone), the terminal cleared and the whole picture drawn again.
void TerminalDisplay::RedrawIfResized() {
  if (!picture_ || !TakeTerminalResize()) return;
  TerminalGrid grid = ReadTerminalGrid(out_);
  const PictureLayout old = picture_->layout;
  if ((grid.pixelWidth <= 0 || grid.pixelHeight <= 0) && old.cellWidth > 0) {
    grid.pixelWidth = grid.columns * old.cellWidth;
    grid.pixelHeight = grid.rows * old.cellHeight;
  }
  PictureLayout layout = FitPicture(grid);
  if (layout.scale < 1) layout.scale = 1;
  if (picture_->protocol == PictureProtocol::kSixel) {
    layout = LimitPicture(layout, sixelWidth_, sixelHeight_);
  }
  picture_->layout = layout;
  WriteAll(ShowPicture(*picture_, Screen()));
}

// The last picture stays; what follows goes below it.
void TerminalDisplay::EndPictures() {
  if (!picture_) return;
  const PixelRect dirty = TakeDirtyRect();
  std::string out = dirty.Empty() ? std::string() : UpdatePicture(*picture_, Screen(), dirty);
  WriteAll(out + ParkBelowPicture(*picture_));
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
