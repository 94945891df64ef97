#include "plot/axes.h"

#include "numeric/run_error.h"
#include "numeric/short_text.h"
#include "platform/screen/graph.h"
#include "plot/frame.h"

namespace {

std::int16_t Wrap(int value) { return static_cast<std::int16_t>(value); }

constexpr std::uint16_t kSmallFontSize = 4;           // the small font's design size
constexpr StopPlace kLabelScaled{kUnitAxes, 0x002A};  // a tick's label times the scale

}  // namespace

void DrawAxes(std::uint16_t fillColor, std::uint16_t borderColor, std::uint16_t axisColor,
              real6 scale, bool fill, std::string_view xName, std::string_view yName) {
  // The names are copies of at most 255 characters, like every string here.
  const ShortText xText(xName);
  const ShortText yText(yName);

  TextSettingsType saved;
  GetTextSettings(saved);
  ViewPortType view;
  GetViewSettings(view);
  const std::int16_t w = Wrap(view.x2 - view.x1);
  const std::int16_t h = Wrap(view.y2 - view.y1);

  // One step for both axes, from the larger extent, so the scale is shared.
  const std::int16_t step = h > w ? Wrap(h / 10) : Wrap(w / 10);

  if (fill) FillPlotArea(fillColor, borderColor);
  SetColor(axisColor);

  Line(ScreenX(0), ScreenY(Wrap(h / 2)), ScreenX(0), ScreenY(Wrap(Wrap(-h) / 2)));
  Line(ScreenX(Wrap(Wrap(-w) / 2)), ScreenY(0), ScreenX(Wrap(w / 2)), ScreenY(0));

  SetTextStyle(SmallFont, HorizDir, kSmallFontSize);
  for (std::int16_t i = -5; i <= 5; ++i) {
    if (i == 0) continue;
    const std::int16_t p = Wrap(step * i);
    const ShortText label =
        RealText(Real6Multiply(Real6FromInt(p), scale, kLabelScaled), 1, DecimalPlaces(scale));

    Line(ScreenX(0), ScreenY(p), ScreenX(5), ScreenY(p));
    OutTextXY(ScreenX(Wrap(-TextWidth(label.View()) - 5)), ScreenY(p), label.View());

    Line(ScreenX(p), ScreenY(0), ScreenX(p), ScreenY(-5));
    OutTextXY(ScreenX(p), ScreenY(-10), label.View());
  }

  OutTextXY(ScreenX(Wrap(-TextWidth("0") - 5)), ScreenY(-10), "0");
  OutTextXY(ScreenX(5), ScreenY(Wrap(h / 2 - 5)), yText.View());
  OutTextXY(ScreenX(Wrap(w / 2 - TextWidth(xText.View()) - 5)),
            ScreenY(Wrap(TextHeight(xText.View()) + 5)), xText.View());

  SetTextStyle(saved.font, saved.direction, saved.charSize);
}
