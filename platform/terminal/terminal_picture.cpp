// Placing the screen's pictures in the terminal.  Sixel draws at the
// cursor, so a changed part is widened to start on a cell's corner; kitty
// edits the picture it holds in place, pixel for pixel.
#include "platform/terminal/terminal_picture.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/terminal/iterm_image.h"
#include "platform/terminal/kitty_image.h"
#include "platform/terminal/sixel_image.h"

namespace {

constexpr int kBand = 6;  // sixel rows

// A part of the scaled picture, in its pixels: [x0, x1) x [y0, y1).
struct Tile {
  int x0, y0, x1, y1;
};

int PictureWidth(const PictureLayout& layout) { return kScreenWidth * layout.scale; }
int PictureHeight(const PictureLayout& layout) { return kScreenHeight * layout.scale; }
// The first cell boundary at or after a picture coordinate.
int CellEdge(int at, int cell) { return (at + cell - 1) / cell * cell; }
int ShownWidth(const PictureLayout& layout) {
  return layout.shownWidth > 0 ? layout.shownWidth : PictureWidth(layout);
}
int ShownHeight(const PictureLayout& layout) {
  return layout.shownHeight > 0 ? layout.shownHeight : PictureHeight(layout);
}
bool KnowsCells(const PictureLayout& layout) {
  return layout.cellWidth > 0 && layout.cellHeight > 0;
}

std::vector<std::uint8_t> Pixels(const Framebuffer& screen, const Tile& tile, int scale) {
  const int width = tile.x1 - tile.x0;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * (tile.y1 - tile.y0));
  std::uint8_t* at = out.data();
  for (int y = tile.y0; y < tile.y1; ++y) {
    const std::uint8_t* row = screen.pixels[y / scale];
    for (int x = tile.x0; x < tile.x1; ++x) *at++ = row[x / scale];
  }
  return out;
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Sixel, or iTerm2's inline image: both drawn at the cursor.  skipBands
// (sixel only): bands of six rows above the tile left as they are.
std::string AtCursor(PictureProtocol protocol, const Framebuffer& screen, const Tile& tile,
                     int scale, int skipBands = 0) {
  const std::vector<std::uint8_t> pixels = Pixels(screen, tile, scale);
  if (protocol == PictureProtocol::kIterm) {
    return ItermImage(pixels.data(), tile.x1 - tile.x0, tile.y1 - tile.y0);
  }
  return SixelImage(pixels.data(), tile.x1 - tile.x0, tile.y1 - tile.y0, skipBands);
}

std::string KittyKeys(const char* action, const Tile& tile) {
  std::string keys = std::string("a=") + action + ",i=" + std::to_string(kKittyImageId) + ",q=2";
  if (action[0] == 'f') {  // an edit of the picture's one frame
    keys += ",r=1,x=" + std::to_string(tile.x0) + ",y=" + std::to_string(tile.y0);
  }
  return keys;
}

std::string Kitty(const char* action, const Framebuffer& screen, const Tile& tile, int scale,
                  bool keepCursor) {
  const std::vector<std::uint8_t> pixels = Pixels(screen, tile, scale);
  std::string keys = KittyKeys(action, tile);
  if (keepCursor) keys += ",C=1";
  return KittyCommand(keys, pixels.data(), tile.x1 - tile.x0, tile.y1 - tile.y0);
}

}  // namespace

PictureLayout FitPicture(const TerminalGrid& grid, int areaWidth, int areaHeight) {
  PictureLayout layout;
  layout.rows = grid.rows;
  const int width = grid.pixelWidth > 0 ? grid.pixelWidth : areaWidth;
  const int height = grid.pixelHeight > 0 ? grid.pixelHeight : areaHeight;
  if (width <= 0 || height <= 0 || grid.columns <= 0 || grid.rows <= 0) return layout;
  layout.cellWidth = width / grid.columns;
  layout.cellHeight = height / grid.rows;
  if (layout.cellWidth <= 0 || layout.cellHeight <= 0) return PictureLayout{0, 0, 0, grid.rows};
  // One row stays free for the cursor, so that the terminal never scrolls.
  const int usableHeight = (grid.rows - 1) * layout.cellHeight;
  layout.scale =
      std::min(grid.columns * layout.cellWidth / kScreenWidth, usableHeight / kScreenHeight);
  while (layout.scale > 1 &&
         static_cast<long long>(PictureWidth(layout)) * PictureHeight(layout) > kMaxPicturePixels) {
    --layout.scale;
  }
  if (layout.scale < 0) layout.scale = 0;
  return layout;
}

PictureLayout LimitPicture(PictureLayout layout, int maxWidth, int maxHeight) {
  while (layout.scale > 1 && ((maxWidth > 0 && PictureWidth(layout) > maxWidth) ||
                              (maxHeight > 0 && PictureHeight(layout) > maxHeight))) {
    --layout.scale;
  }
  return layout;
}

PictureLayout ResizedPicture(const TerminalGrid& grid, int maxWidth, int maxHeight) {
  PictureLayout layout = FitPicture(grid);
  if (layout.scale < 1) layout.scale = 1;
  layout = LimitPicture(layout, maxWidth, maxHeight);
  if (!KnowsCells(layout)) return layout;
  // Whole bands only, so that sixel never paints into the cursor's row.
  const int width = grid.columns * layout.cellWidth;
  const int height = std::max((grid.rows - 1) * layout.cellHeight / kBand * kBand, kBand);
  if (width < PictureWidth(layout)) layout.shownWidth = width;
  if (height < PictureHeight(layout)) layout.shownHeight = height;
  return layout;
}

std::string ParkBelowPicture(const TerminalPicture& picture) {
  const PictureLayout& layout = picture.layout;
  if (!KnowsCells(layout)) return "\r\n";
  const int rows = (ShownHeight(layout) + layout.cellHeight - 1) / layout.cellHeight;
  return MoveTo(rows, 0);
}

bool PictureMemoryAtHand(const TerminalPicture& picture) {
  const auto pixels = static_cast<std::size_t>(ShownWidth(picture.layout)) *
                      static_cast<std::size_t>(ShownHeight(picture.layout));
  // The indices, then kitty's RGB, its compressed copy and their base64, or
  // sixel's bands and text.  (Called directly, the allocation function is
  // never left out as an unused new-expression may be.)
  void* probe = ::operator new(pixels * 12, std::nothrow);
  if (probe == nullptr) return false;
  ::operator delete(probe);
  return true;
}

std::string ShowPicture(TerminalPicture& picture, const Framebuffer& screen) {
  const PictureLayout& layout = picture.layout;
  const Tile whole{0, 0, ShownWidth(layout), ShownHeight(layout)};
  std::string out = "\x1b[H\x1b[2J";
  if (picture.protocol != PictureProtocol::kKitty) {
    out += AtCursor(picture.protocol, screen, whole, layout.scale);
  } else {
    // The picture of an earlier run is put away; T replaces the image's data.
    out += "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
    out += Kitty("T", screen, whole, layout.scale, KnowsCells(layout));
  }
  picture.shown = true;
  return out + ParkBelowPicture(picture);
}

std::string UpdatePicture(TerminalPicture& picture, const Framebuffer& screen,
                          const PixelRect& dirty) {
  const PictureLayout& layout = picture.layout;
  if (!picture.shown) return ShowPicture(picture, screen);
  if (dirty.Empty()) return {};
  const int s = layout.scale;
  const int x1 = std::clamp(dirty.x1, 0, kScreenWidth - 1);
  const int y1 = std::clamp(dirty.y1, 0, kScreenHeight - 1);
  const int x2 = std::clamp(dirty.x2, 0, kScreenWidth - 1);
  const int y2 = std::clamp(dirty.y2, 0, kScreenHeight - 1);
  // Within the part shown: a change beyond it is out of sight.
  Tile tile{x1 * s, y1 * s, std::min((x2 + 1) * s, ShownWidth(layout)),
            std::min((y2 + 1) * s, ShownHeight(layout))};
  if (tile.x0 >= tile.x1 || tile.y0 >= tile.y1) return {};
  if (picture.protocol == PictureProtocol::kKitty) {
    return Kitty("f", screen, tile, s, true);
  }
  if (!KnowsCells(layout)) {
    // No cell to start at: the bands that hold the change, across the
    // picture from its top-left corner, the bands above left as they are;
    // then the last band again, so that the cursor ends where the whole
    // picture leaves it.
    const int first = tile.y0 / kBand;
    const int last = (tile.y1 - 1) / kBand;
    const int lastBand = (ShownHeight(layout) - 1) / kBand;
    const Tile bands{0, first * kBand, ShownWidth(layout),
                     std::min((last + 1) * kBand, ShownHeight(layout))};
    if (picture.protocol == PictureProtocol::kIterm) {
      // An inline image has no bands: the whole part shown again.
      const Tile whole{0, 0, ShownWidth(layout), ShownHeight(layout)};
      return "\x1b[H" + AtCursor(picture.protocol, screen, whole, s) + ParkBelowPicture(picture);
    }
    std::string out = "\x1b[H" + AtCursor(picture.protocol, screen, bands, s, first);
    if (last < lastBand) {
      const Tile bottom{0, lastBand * kBand, ShownWidth(layout), ShownHeight(layout)};
      out += "\x1b[H" + AtCursor(picture.protocol, screen, bottom, s, lastBand);
    }
    return out + ParkBelowPicture(picture);
  }
  // Sixel and inline images start at a cell's corner.  Some terminals (mlterm) fill what a
  // picture leaves of its last cells with their own ground, so each update
  // covers whole cells, up to the edge of the part shown, every pixel painted.
  const int column = tile.x0 / layout.cellWidth;
  const int row = tile.y0 / layout.cellHeight;
  tile.x0 = column * layout.cellWidth;
  tile.y0 = row * layout.cellHeight;
  tile.x1 = std::min(CellEdge(tile.x1, layout.cellWidth), ShownWidth(layout));
  tile.y1 = std::min(CellEdge(tile.y1, layout.cellHeight), ShownHeight(layout));
  return MoveTo(row, column) + AtCursor(picture.protocol, screen, tile, s) +
         ParkBelowPicture(picture);
}
