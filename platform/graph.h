// The graphics library: graphics mode on the 640 x 480 screen and the
// drawing operations the plot uses, with their classic names and rules.
//
//   int16_t driver = Detect, mode = 0;
//   InitGraph(driver, mode, "");
//   if (GraphResult() != grOk) ...          // GraphErrorMsg(code) says why
//   SetColor(15);
//   Line(0, 0, 639, 479);                    // both ends drawn
//   OutTextXY(10, 10, "x");                  // top-left corner at (10, 10)
//   CloseGraph();
//
// Coordinates are 16-bit signed and relative to the viewport; with clipping
// on nothing is drawn outside it.  Texts are code page 866 bytes.  The state
// (viewport, colour, fill, text style, current position) lives here between
// InitGraph and CloseGraph; drawing while graphics is off does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/framebuffer.h"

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

void InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view path);
std::int16_t GraphResult();  // the last code, then reset to grOk
std::string GraphErrorMsg(std::int16_t code);
void CloseGraph();
bool GraphicsOn();

void GetViewSettings(ViewPortType& view);
void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip);
// Colours are palette numbers 0-15; higher bits are ignored.
void SetColor(std::uint16_t color);
std::uint16_t GetColor();
void SetFillStyle(std::uint16_t pattern, std::uint16_t color);
void Bar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void MoveTo(std::int16_t x, std::int16_t y);
void LineTo(std::int16_t x, std::int16_t y);
std::int16_t GetX();
std::int16_t GetY();
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t color);
std::uint16_t GetPixel(std::int16_t x, std::int16_t y);

void GetTextSettings(TextSettingsType& settings);
void SetTextStyle(std::int16_t font, std::int16_t direction, std::uint16_t charSize);
std::uint16_t TextWidth(std::string_view text);
std::uint16_t TextHeight(std::string_view text);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);

// The picture itself, for the displays, the screenshot and the tests.
Framebuffer& Screen();
// Pixels changed since the last call, as one rectangle (empty if none).
PixelRect TakeDirtyRect();
void MarkDirty(const PixelRect& rect);
