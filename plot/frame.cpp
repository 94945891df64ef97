/*
 * Maps centred frame coordinates to viewport pixels and paints the plot's background. Only
 * differences between the viewport's corners are used, because drawing coordinates count from its
 * top left corner.
 */
#include "plot/frame.h"

#include "platform/screen/graph.h"

namespace {

// (a - b) div 2 in 16-bit signed arithmetic, truncating toward zero.
std::int16_t HalfExtent(std::int16_t a, std::int16_t b) {
  const auto extent = static_cast<std::int16_t>(a - b);
  return static_cast<std::int16_t>(extent / 2);
}

}  // namespace

std::int16_t ScreenX(std::int16_t x) {
  ViewPortType view;
  GetViewSettings(view);
  return static_cast<std::int16_t>(x + HalfExtent(view.x2, view.x1));
}

std::int16_t ScreenY(std::int16_t y) {
  ViewPortType view;
  GetViewSettings(view);
  // Rows grow downward, so y is subtracted: with an extent of 479, y = 100 lands on row 139.
  return static_cast<std::int16_t>(HalfExtent(view.y2, view.y1) - y);
}

void FillPlotArea(std::uint16_t fillColor, std::uint16_t borderColor) {
  ViewPortType view;
  GetViewSettings(view);
  const auto right = static_cast<std::int16_t>(view.x2 - view.x1);
  const auto bottom = static_cast<std::int16_t>(view.y2 - view.y1);
  SetFillStyle(SolidFill, fillColor);
  Bar(0, 0, right, bottom);
  // Rectangle draws in the current colour, while Bar above used the fill style.
  SetColor(borderColor);
  Rectangle(0, 0, right, bottom);
}
