// Text in graphics mode: the 8 x 8 bitmap font (magnified by the size) and
// the small stroked font, in the style and colour in force.
//
//   SetTextStyle(SmallFont, HorizDir, 4);
//   OutTextXY(10, 10, "3.532");             // top-left corner at (10, 10)
//   std::uint16_t w = TextWidth("3.532");   // pixels in the current style
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen/graph_types.h"

void GetTextSettings(TextSettingsType& settings);
void SetTextStyle(std::int16_t font, std::int16_t direction, std::uint16_t charSize);
std::uint16_t TextWidth(std::string_view text);
std::uint16_t TextHeight(std::string_view text);
void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);
