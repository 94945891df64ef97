// Where the 640 x 480 screen stands in a window: scaled by a whole factor,
// centred, the rest black.  Pure arithmetic, no window needed.
//
//   WindowGeometry g = FitScreen(surfaceWidth, surfaceHeight, windowWidth, windowHeight);
//   PixelRect shown = ScreenToWindow(g, dirty);   // drawable pixels to update
//   int sx, sy;
//   if (WindowToScreen(g, pointX, pointY, sx, sy)) ...   // a point of the window
#pragma once

#include "platform/base/framebuffer.h"

struct WindowGeometry {
  int drawableWidth = 0, drawableHeight = 0;  // pixels
  int windowWidth = 0, windowHeight = 0;      // points (differ on HiDPI)
  int scale = 1;                              // drawable pixels per screen pixel
  int left = 0, top = 0;                      // drawable pixel of the screen's top-left corner
};

// The largest whole factor k >= 1 with 640k x 480k inside width x height;
// 1 when even 640 x 480 does not fit.
int FitScale(int width, int height);

// The geometry for a drawable of the given pixel size in a window of the
// given point size.  The screen is centred at the largest whole scale that
// fits.  Along a side where even scale 1 does not fit, the screen keeps its
// top or left edge at the window's edge and is cut at the other: the
// console dialog starts at the top left and stays readable.
WindowGeometry FitScreen(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight);

// The drawable pixels that show the screen pixels of r, clipped to the
// drawable; empty when none of them is visible.
PixelRect ScreenToWindow(const WindowGeometry& g, const PixelRect& r);

// The screen pixel under a point of the window (in points); false in the
// letterbox or outside the window.
bool WindowToScreen(const WindowGeometry& g, int pointX, int pointY, int& screenX, int& screenY);
