// The graphics library's codes, constants and records, shared by its
// operations (graph.h, graph_text.h) and its state (graph_state.h).
#pragma once

#include <cstdint>

// Driver, mode and result codes.  InitGraph with Detect (or VGA, VGAHi)
// gives back VGA, VGAHi; on failure the driver number becomes the code.
constexpr std::int16_t Detect = 0;
constexpr std::int16_t VGA = 9;
constexpr std::int16_t VGAHi = 2;
constexpr std::int16_t grOk = 0;
constexpr std::int16_t grNoInitGraph = -1;  // an operation while graphics is off
constexpr std::int16_t grNotDetected = -2;
constexpr std::int16_t grFileNotFound = -3;
constexpr std::int16_t grInvalidDriver = -4;
constexpr std::int16_t grNoLoadMem = -5;
constexpr std::int16_t grFontNotFound = -8;
constexpr std::int16_t grInvalidMode = -10;
constexpr std::int16_t grError = -11;  // a refused viewport, fill pattern or direction
constexpr std::int16_t grInvalidFont = -13;
constexpr std::int16_t grInvalidFontNum = -14;

// Fonts, directions, fills.  Only these are offered: another font number
// gives grInvalidFontNum and font 0, another direction or fill pattern
// grError.  Text sizes run from 1 to 10 (others are taken as the nearest).
constexpr std::int16_t DefaultFont = 0;  // 8 x 8 bitmap font, magnified by the size
constexpr std::int16_t SmallFont = 2;    // small stroked font; size 4 is its design size
constexpr std::int16_t HorizDir = 0;
constexpr std::int16_t EmptyFill = 0;  // the background colour
constexpr std::int16_t SolidFill = 1;
constexpr std::int16_t LeftText = 0;
constexpr std::int16_t TopText = 2;

struct ViewPortType {
  std::int16_t x1, y1, x2, y2;  // screen pixels, both corners inside
  bool clip;
};

struct TextSettingsType {
  std::int16_t font;
  std::int16_t direction;
  std::int16_t charSize;
  std::int16_t horiz;
  std::int16_t vert;
};
