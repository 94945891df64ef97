// The plot frame: pixel coordinates with the origin at the centre of the
// current viewport, x to the right and y upward.
//
//   Line(ScreenX(0), ScreenY(0), ScreenX(5), ScreenY(0));   // 5 pixels right of the origin
//
// The frame keeps nothing: every call reads the viewport afresh.  On the full
// 640 x 480 screen the origin is the pixel (319, 239), x runs from -319 to 320
// and y from -240 to 239.  The arithmetic is 16-bit and wraps.
#pragma once

#include <cstdint>

// Viewport column of frame abscissa x: x + (x2 - x1) div 2.
std::int16_t ScreenX(std::int16_t x);
// Viewport row of frame ordinate y: (y2 - y1) div 2 - y.
std::int16_t ScreenY(std::int16_t y);

// Paints the whole viewport in fillColor and draws its outermost rows and
// columns in borderColor.  Leaves the fill solid in fillColor and the drawing
// colour at borderColor.
void FillPlotArea(std::uint16_t fillColor, std::uint16_t borderColor);
