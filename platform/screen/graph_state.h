// What the graphics operations share between their files: the state between
// InitGraph and CloseGraph, and clipped plotting in screen coordinates.
#pragma once

#include <cstdint>

#include "platform/base/framebuffer.h"
#include "platform/screen/graph_types.h"

// The graphics library's state between InitGraph and CloseGraph.
struct GraphState {
  bool on = false;
  std::int16_t result = grOk;
  ViewPortType view{0, 0, kScreenWidth - 1, kScreenHeight - 1, true};
  std::uint8_t color = 15;
  std::uint8_t background = 0;
  std::uint8_t fillPattern = SolidFill;
  std::uint8_t fillColor = 15;
  std::int16_t cpX = 0, cpY = 0;  // current position, viewport-relative
  TextSettingsType text{DefaultFont, HorizDir, 1, LeftText, TopText};
};

GraphState& Graph();

// False (and GraphResult becomes grNoInitGraph) while graphics is off.
bool GraphReady();

// The pixels that drawing may touch, in screen coordinates: the viewport when
// clipping is on, else the whole screen.
PixelRect ClipArea();

// Screen coordinates of a viewport-relative point.
inline int ScreenColumn(int x) { return Graph().view.x1 + x; }
inline int ScreenRow(int y) { return Graph().view.y1 + y; }
