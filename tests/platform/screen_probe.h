// Ways to read the screen in tests, and to set it back between cases; shared
// by the graphics layer's tests and the plot's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/framebuffer.h"
#include "platform/screen/graph.h"

// Screen rows y1..y2 of columns x1..x2: '.' for colour 0, else the colour as
// a hexadecimal digit.
inline std::vector<std::string> Region(int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += ".123456789ABCDEF"[Screen().pixels[y][x]];
    rows.push_back(row);
  }
  return rows;
}

// The bounding box of the pixels that are not 0 in a region (the whole
// screen unless told), cut to the screen.
inline PixelRect InkBox(int x1 = 0, int y1 = 0, int x2 = kScreenWidth - 1,
                        int y2 = kScreenHeight - 1) {
  PixelRect box;
  for (int y = std::max(y1, 0); y <= std::min(y2, kScreenHeight - 1); ++y) {
    for (int x = std::max(x1, 0); x <= std::min(x2, kScreenWidth - 1); ++x) {
      if (Screen().pixels[y][x] != 0) box.Include(x, y);
    }
  }
  return box;
}

inline int InkCount() {
  int count = 0;
  for (const auto& row : Screen().pixels) {
    for (std::uint8_t pixel : row) count += pixel != 0;
  }
  return count;
}

inline std::unique_ptr<Framebuffer> Snapshot() { return std::make_unique<Framebuffer>(Screen()); }

// Back to the start-up state on a black screen, nothing pending: full
// viewport, solid fill and drawing colour 15, the default text style.
inline void ResetDrawing() {
  SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  SetFillStyle(SolidFill, 15);
  SetColor(15);
  SetTextStyle(DefaultFont, HorizDir, 1);
  TakeDirtyRect();
  GraphResult();
}
