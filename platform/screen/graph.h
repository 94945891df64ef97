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

#include "platform/screen/graph_text.h"
#include "platform/screen/graph_types.h"
#include "platform/screen/screen_buffer.h"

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

// What the layers above want to hear of graphics mode: the console homes its
// cursor when graphics mode starts (the new mode's console starts in the
// top-left cell); the screenshot is taken just before it ends, while the
// last picture is still there.  One hook each; nullptr for none.
using GraphHook = void (*)();
void SetGraphicsStartHook(GraphHook hook);
void SetGraphicsEndHook(GraphHook hook);

// Back to the state before the first InitGraph: graphics off, a black
// screen, nothing dirty.  The hooks stay.
void ResetScreen();
