#include "platform/screen/screen_buffer.h"

#include <cstring>

namespace {

Framebuffer screen;
PixelRect dirty;  // changed since the last TakeDirtyRect

// The scroll not yet done: the top scrollHeight rows, up by scrollShift.
int scrollHeight = 0;
long long scrollShift = 0;

void DoPendingScroll() {
  const int height = scrollHeight;
  const long long shift = scrollShift;
  scrollHeight = 0;
  scrollShift = 0;
  const int moved = shift < height ? static_cast<int>(shift) : height;
  const std::size_t row = sizeof screen.pixels[0];
  if (moved < height) {
    std::memmove(&screen.pixels[0][0], &screen.pixels[moved][0],
                 row * static_cast<std::size_t>(height - moved));
  }
  std::memset(&screen.pixels[height - moved][0], 0, row * static_cast<std::size_t>(moved));
}

}  // namespace

Framebuffer& Screen() {
  if (scrollShift != 0) DoPendingScroll();
  return screen;
}

void ScrollTopRows(int height, int step) {
  if (height <= 0 || step <= 0) return;
  if (height > kScreenHeight) height = kScreenHeight;
  if (scrollShift != 0 && scrollHeight != height) DoPendingScroll();
  scrollHeight = height;
  // Beyond the height every row is black: the count need grow no further.
  if (scrollShift < height) scrollShift += step;
}

void MarkDirty(const PixelRect& rect) { dirty.Include(rect); }

PixelRect TakeDirtyRect() {
  const PixelRect taken = dirty;
  dirty = PixelRect{};
  return taken;
}

void ClearScreenBuffer() {
  scrollHeight = 0;
  scrollShift = 0;
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  dirty = PixelRect{};
}
