// Lines and filled rectangles in screen coordinates, for the drawing
// operations and the stroked font.
#pragma once

#include <cstdint>

#include "platform/base/framebuffer.h"

// A solid one-pixel line between two screen points, both ends included,
// clipped to clip; adds what it drew to changed.
void PlotLine(int x1, int y1, int x2, int y2, std::uint8_t color, const PixelRect& clip,
              PixelRect& changed);
// Fills the screen rectangle r (already clipped) with color.
void FillRect(const PixelRect& r, std::uint8_t color);
