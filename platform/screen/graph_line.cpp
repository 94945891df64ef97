// Clipped solid lines and filled rectangles in screen coordinates.
#include "platform/screen/graph_line.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/screen/screen_buffer.h"

namespace {

// One line, stepping along its major axis a from a1 to a2 (a1 <= a2) while the
// minor axis b moves by bStep at the rounded points b1 + (a - a1) * db / da,
// halves rounded away from the start.  Only the steps whose major coordinate
// lies in [aLow, aHigh] are walked; plot(a, b) decides about the minor one
// and returns false once b has left the clip area for good.
template <typename Plot>
void Walk(int a1, int b1, int a2, int b2, int aLow, int aHigh, Plot plot) {
  const std::int64_t da = a2 - a1;
  const std::int64_t db = b2 > b1 ? b2 - b1 : b1 - b2;
  const int bStep = b2 >= b1 ? 1 : -1;
  const std::int64_t first = aLow > a1 ? aLow - a1 : 0;
  const std::int64_t last = aHigh < a2 ? aHigh - a1 : da;
  if (first > last) return;
  if (da == 0) {
    plot(a1, b1);
    return;
  }
  const std::int64_t denominator = 2 * da;
  const std::int64_t start = 2 * first * db + da;
  int b = b1 + bStep * static_cast<int>(start / denominator);
  std::int64_t remainder = start % denominator;
  for (std::int64_t k = first; k <= last; ++k) {
    if (!plot(static_cast<int>(a1 + k), b)) return;
    remainder += 2 * db;
    if (remainder >= denominator) {
      remainder -= denominator;
      b += bStep;
    }
  }
}

struct Painter {
  std::uint8_t color;
  PixelRect& changed;

  void Put(int x, int y) {
    Screen().pixels[y][x] = color;
    changed.Include(x, y);
  }
};

}  // namespace

void PlotLine(int x1, int y1, int x2, int y2, std::uint8_t color, const PixelRect& clip,
              PixelRect& changed) {
  if (clip.Empty()) return;
  Painter painter{color, changed};
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  // Drawn from the end with the smaller major coordinate, so a line is the
  // same whichever end it is given from.
  if (dx >= dy) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const bool down = y2 >= y1;
    Walk(x1, y1, x2, y2, clip.x1, clip.x2, [&](int x, int y) {
      if (y < clip.y1) return down;
      if (y > clip.y2) return !down;
      painter.Put(x, y);
      return true;
    });
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const bool right = x2 >= x1;
    Walk(y1, x1, y2, x2, clip.y1, clip.y2, [&](int y, int x) {
      if (x < clip.x1) return right;
      if (x > clip.x2) return !right;
      painter.Put(x, y);
      return true;
    });
  }
}

void FillRect(const PixelRect& r, std::uint8_t color) {
  if (r.Empty()) return;
  Framebuffer& screen = Screen();
  for (int y = r.y1; y <= r.y2; ++y) {
    std::memset(&screen.pixels[y][r.x1], color, static_cast<std::size_t>(r.x2 - r.x1 + 1));
  }
  MarkDirty(r);
}
