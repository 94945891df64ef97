#include "platform/screen/screen_buffer.h"

#include <cstring>

namespace {

Framebuffer screen;
PixelRect dirty;  // changed since the last TakeDirtyRect

}  // namespace

Framebuffer& Screen() { return screen; }

void MarkDirty(const PixelRect& rect) { dirty.Include(rect); }

PixelRect TakeDirtyRect() {
  const PixelRect taken = dirty;
  dirty = PixelRect{};
  return taken;
}

void ClearScreenBuffer() {
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  dirty = PixelRect{};
}
