// The screen as a picture in the terminal, at its top-left corner, scaled
// by a whole factor: first the whole picture, then only the changed parts,
// each time with the cursor parked below the picture.
//
//   TerminalPicture picture{PictureProtocol::kSixel, FitPicture(ReadTerminalGrid(1))};
//   write(1, ShowPicture(picture, Screen()));
//   write(1, UpdatePicture(picture, Screen(), TakeDirtyRect()));
//   write(1, ParkBelowPicture(picture));  // at the end: the shell goes on below
#pragma once

#include <string>

#include "platform/base/framebuffer.h"
#include "platform/terminal/terminal_answers.h"

enum class PictureProtocol { kSixel, kKitty, kIterm };

// The largest picture sent, in pixels (scale 4 of the screen, a 4K
// terminal's): a terminal claiming more pixels gets no larger picture, and
// the picture's buffers stay within tens of megabytes.
constexpr long long kMaxPicturePixels = 2560LL * 1920;

struct PictureLayout {
  int scale = 1;
  // The terminal's cell in pixels; 0 when not known.  Then a sixel update
  // paints whole bands from the top-left corner, a kitty update edits the
  // picture in place.
  int cellWidth = 0, cellHeight = 0;
  int rows = 0;  // the terminal's rows (0: not known)
  // The part of the picture that fits above the cursor's row, in its
  // pixels (0: all of it); a terminal shrunk below the picture shows that
  // part, in place.
  int shownWidth = 0, shownHeight = 0;
};

// The largest whole scale at which the picture and a row for the cursor
// below it fit, within kMaxPicturePixels; scale 0 when even the screen's
// own size does not fit (or a cell would be less than a pixel).  A terminal
// that tells no pixels gets scale 1 and unknown cells.  areaWidth and
// areaHeight stand in for the grid's pixels when those are 0.
PictureLayout FitPicture(const TerminalGrid& grid, int areaWidth = 0, int areaHeight = 0);

// At most the largest picture the terminal takes (0: no limit), at scale 1
// the least.
PictureLayout LimitPicture(PictureLayout layout, int maxWidth, int maxHeight);

// The layout for a terminal resized to grid while the picture is shown: at
// scale 1 the least, cropped to what fits above the cursor's row.
PictureLayout ResizedPicture(const TerminalGrid& grid, int maxWidth, int maxHeight);

struct TerminalPicture {
  PictureProtocol protocol;
  PictureLayout layout;
  bool shown = false;
};

// Whether the memory that making the whole picture takes at its peak can
// be had now (it is taken and given back at once).
bool PictureMemoryAtHand(const TerminalPicture& picture);

// Clears the terminal and shows the whole screen.
std::string ShowPicture(TerminalPicture& picture, const Framebuffer& screen);
// The part of the picture within dirty (screen pixels); the whole picture
// when none was shown yet.
std::string UpdatePicture(TerminalPicture& picture, const Framebuffer& screen,
                          const PixelRect& dirty);
// The cursor to the first column of the row below the picture.
std::string ParkBelowPicture(const TerminalPicture& picture);
