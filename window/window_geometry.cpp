// The whole-number scale and the letterbox of the window.
#include "window/window_geometry.h"

#include <algorithm>

namespace {

// Centred when it fits, else pinned to the start (left or top).
int Offset(int drawable, int shown) { return drawable >= shown ? (drawable - shown) / 2 : 0; }

// Floor division for the letterbox to the left of or above the screen.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int FitScale(int width, int height) {
  return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

WindowGeometry FitScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight) {
  WindowGeometry g;
  g.drawableWidth = std::max(0, drawableWidth);
  g.drawableHeight = std::max(0, drawableHeight);
  g.windowWidth = std::max(0, windowWidth);
  g.windowHeight = std::max(0, windowHeight);
  g.scale = FitScale(g.drawableWidth, g.drawableHeight);
  g.left = Offset(g.drawableWidth, kScreenWidth * g.scale);
  g.top = Offset(g.drawableHeight, kScreenHeight * g.scale);
  return g;
}

PixelRect ScreenToWindow(const WindowGeometry& g, const PixelRect& r) {
  PixelRect out;
  if (r.Empty()) return out;
  int x1 = std::max(0, std::max(0, r.x1) * g.scale + g.left);
  int y1 = std::max(0, std::max(0, r.y1) * g.scale + g.top);
  int x2 =
      std::min(g.drawableWidth - 1, (std::min(kScreenWidth - 1, r.x2) + 1) * g.scale + g.left - 1);
  int y2 =
      std::min(g.drawableHeight - 1, (std::min(kScreenHeight - 1, r.y2) + 1) * g.scale + g.top - 1);
  if (x1 > x2 || y1 > y2) return out;
  out.x1 = x1;
  out.y1 = y1;
  out.x2 = x2;
  out.y2 = y2;
  return out;
}

bool WindowToScreen(const WindowGeometry& g, int pointX, int pointY, int& screenX, int& screenY) {
  if (g.windowWidth <= 0 || g.windowHeight <= 0) return false;
  if (pointX < 0 || pointY < 0 || pointX >= g.windowWidth || pointY >= g.windowHeight) return false;
  // The pixel whose area holds the point: points scale to pixels by the
  // drawable-to-window ratio, which is 1 without HiDPI.
  long long px = static_cast<long long>(pointX) * g.drawableWidth / g.windowWidth;
  long long py = static_cast<long long>(pointY) * g.drawableHeight / g.windowHeight;
  int sx = FloorDiv(static_cast<int>(px) - g.left, g.scale);
  int sy = FloorDiv(static_cast<int>(py) - g.top, g.scale);
  if (sx < 0 || sy < 0 || sx >= kScreenWidth || sy >= kScreenHeight) return false;
  screenX = sx;
  screenY = sy;
  return true;
}
