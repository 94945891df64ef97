#include "plot/curve.h"

#include <cstdint>

#include "numeric/decimal_places.h"
#include "numeric/float_check.h"
#include "numeric/objective.h"
#include "numeric/real6.h"
#include "numeric/round.h"
#include "numeric/short_text.h"
#include "platform/screen/graph.h"
#include "plot/frame.h"
#include "plot/plot_numbers.h"

namespace {

// A 32-bit pixel coordinate is handed on as its low 16 bits.
std::int16_t Low16(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
}

// The places of the curve's and the marker's statements that can stop.
constexpr StopPlace kInPixelsChecked{kUnitCurve, 0x001A};
constexpr StopPlace kHeightRounded{kUnitCurve, 0x001E};
constexpr StopPlace kColumnRounded{kUnitCurve, 0x002F};
constexpr StopPlace kAbscissaPacked{kUnitCurve, 0x0031};
constexpr StopPlace kMarkerHeightRounded{kUnitCurve, 0x0036};
constexpr StopPlace kOrdinateChecked{kUnitCurve, 0x003A};
constexpr StopPlace kOrdinatePacked{kUnitCurve, 0x003B};

// value / PixelUnit, with the run's overflow trap.
extended InPixels(extended value) {
  ClearFloatFlags();
  const extended pixels = value / PixelUnit;
  CheckFloatFlags(kInPixelsChecked);
  return pixels;
}

std::int16_t HeightOf(extended x) { return Low16(RoundToInt(InPixels(F(x)), kHeightRounded)); }

}  // namespace

void PlotCurve() {
  // The first vertex takes the literal 1.0, not 20 * PixelUnit.
  MoveTo(ScreenX(20), ScreenY(HeightOf(1.0L)));
  for (std::int16_t i = 21; i <= 319; ++i) {
    const extended x = static_cast<extended>(i) * PixelUnit;
    LineTo(ScreenX(i), ScreenY(HeightOf(x)));
  }
}

void MarkMinimum(extended x, extended eps) {
  const extended h = InPixels(F(x));

  // Rounded before either label: a column too far off stops before drawing.
  const std::int16_t column = ScreenX(Low16(RoundToInt(InPixels(x), kColumnRounded)));

  const ShortText abscissa = RealText(ExtendedToReal6(x, kAbscissaPacked), 1, DecimalPlaces(eps));
  OutTextXY(column, ScreenY(10), abscissa.View());

  // The point's height is rounded before the second label, and 5 is taken
  // off the 32-bit value.
  const std::int32_t height = RoundToInt(h, kMarkerHeightRounded);
  const auto below = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) - 5u);
  ClearFloatFlags();
  const extended value = h * PixelUnit;
  CheckFloatFlags(kOrdinateChecked);
  const ShortText ordinate =
      RealText(ExtendedToReal6(value, kOrdinatePacked), 1, DecimalPlaces(eps));
  OutTextXY(column, ScreenY(Low16(below)), ordinate.View());

  Line(column, ScreenY(0), column, ScreenY(Low16(height)));
}
