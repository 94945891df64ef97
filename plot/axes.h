// The coordinate cross of the graph, in the centred frame.
//
//   DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y");   // the run's call
//
// Optionally clears the viewport and borders it, then draws both axes
// through the origin, ten ticks on each at a tenth of the larger viewport
// extent, each tick numbered with its signed distance times scale (in the
// small stroked font), a "0" at the origin and the two axis names.  Leaves
// the drawing colour at axisColor and restores the text style it found.
#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/real6.h"

void DrawAxes(std::uint16_t fillColor, std::uint16_t borderColor, std::uint16_t axisColor,
              real6 scale, bool fill, std::string_view xName, std::string_view yName);
