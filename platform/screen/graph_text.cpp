// Text in the graphics mode: the 8 x 8 bitmap font and the small stroked font.
#include "platform/screen/graph_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/screen/fonts.h"
#include "platform/screen/graph_line.h"
#include "platform/screen/graph_state.h"
#include "platform/screen/screen_buffer.h"
#include "platform/screen/screen_text.h"
#include "platform/screen/small_font.h"

namespace {

constexpr int kBitmapCell = 8;

// One bitmap glyph with its top-left corner at screen (x, y), each font pixel
// a size x size block, clipped pixel by pixel.
void DrawBitmapGlyph(std::uint8_t c, int x, int y, int size, const PixelRect& clip,
                     PixelRect& changed) {
  const int extent = kBitmapCell * size;
  // Skips a glyph whose whole cell lies outside the clip area; one that is partly visible is
  // clipped in the loops below.
  if (x > clip.x2 || y > clip.y2 || x + extent <= clip.x1 || y + extent <= clip.y1) return;
  const std::uint8_t* rows = BitmapGlyph(c);
  const std::uint8_t color = Graph().color;
  Framebuffer& screen = Screen();
  for (int row = 0; row < extent; ++row) {
    const int sy = y + row;
    if (sy < clip.y1 || sy > clip.y2) continue;
    // Dividing by size repeats each font row size times: at size 3, screen rows 0 to 2 all use
    // font row 0.
    const std::uint8_t bits = rows[row / size];
    if (bits == 0) continue;
    for (int column = 0; column < extent; ++column) {
      const int sx = x + column;
      // The leftmost font pixel is bit 7. At size 3, column 7 belongs to font pixel 2 and tests
      // 0x80 >> 2, which is 0x20.
      if (sx < clip.x1 || sx > clip.x2 || !(bits & (0x80 >> (column / size)))) continue;
      screen.pixels[sy][sx] = color;
      changed.Include(sx, sy);
    }
  }
}

// One stroked glyph with its pen at screen (x, y), the top of the capitals.
void DrawSmallGlyph(std::uint8_t c, int x, int y, int size, const PixelRect& clip,
                    PixelRect& changed) {
  const SmallFontGlyph* glyph = SmallGlyph(c);
  // Nothing is drawn for a byte without a glyph, but OutTextXY still adds its CharWidth to the
  // pen.
  if (glyph == nullptr) return;
  const std::uint8_t color = Graph().color;
  const SmallFontPoint* points = kSmallFontPoints + glyph->first;
  bool penDown = false;
  int lastX = 0, lastY = 0;
  for (int i = 0; i < glyph->count; ++i) {
    // A pen-up entry is a marker, not a point: the next point starts a new stroke and is not
    // joined to the last one.
    if (points[i].x == kSmallFontPenUp) {
      penDown = false;
      continue;
    }
    const int px = x + SmallFontPixels(points[i].x, size);
    const int py = y + SmallFontPixels(points[i].y, size);
    // True for the last point of a stroke, either at the end of the list or before a pen-up
    // marker. The count is tested first so that points[i + 1] is not read past the glyph.
    const bool strokeEnds = i + 1 == glyph->count || points[i + 1].x == kSmallFontPenUp;
    if (penDown) {
      PlotLine(lastX, lastY, px, py, color, clip, changed);
    } else if (strokeEnds) {  // a stroke of one point is a dot
      PlotLine(px, py, px, py, color, clip, changed);
    }
    penDown = true;
    lastX = px;
    lastY = py;
  }
}

// The distance from one character to the next in the current style. TextWidth and OutTextXY both
// use it, so measured and drawn widths agree.
int CharWidth(std::uint8_t c) {
  const TextSettingsType& text = Graph().text;
  if (text.font == SmallFont) return SmallFontAdvance(c, text.charSize);
  return kBitmapCell * text.charSize;
}

}  // namespace

void GetTextSettings(TextSettingsType& settings) { settings = Graph().text; }

void SetTextStyle(std::int16_t font, std::int16_t direction, std::uint16_t charSize) {
  if (!GraphReady()) return;
  GraphState& state = Graph();
  // A refused direction records an error but does not stop the call: the font and size below still
  // take effect. If the font is refused too, its code replaces this one.
  if (direction != HorizDir) state.result = grError;
  state.text.direction = HorizDir;
  if (font != DefaultFont && font != SmallFont) {
    state.result = grInvalidFontNum;
    state.text.font = DefaultFont;
    state.text.charSize = 1;
    return;
  }
  state.text.font = font;
  // Clamps to 1 to 10: 0 becomes 1 and 25 becomes 10.
  state.text.charSize = static_cast<std::int16_t>(charSize < 1 ? 1 : charSize > 10 ? 10 : charSize);
}

std::uint16_t TextWidth(std::string_view text) {
  unsigned width = 0;
  // The cast keeps bytes from 128 up from turning negative where char is signed.
  for (char c : text) width += static_cast<unsigned>(CharWidth(static_cast<std::uint8_t>(c)));
  return static_cast<std::uint16_t>(width);
}

std::uint16_t TextHeight(std::string_view text) {
  (void)text;  // every text of a style has the same height
  const TextSettingsType& settings = Graph().text;
  if (settings.font == SmallFont)
    return static_cast<std::uint16_t>(SmallFontHeight(settings.charSize));
  return static_cast<std::uint16_t>(kBitmapCell * settings.charSize);
}

void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
  if (!GraphReady()) return;
  const TextSettingsType& settings = Graph().text;
  const PixelRect clip = ClipArea();
  PixelRect changed;
  int penX = ScreenColumn(x);
  const int top = ScreenRow(y);
  // Strokes stay within a few heights of the text's top.
  const int height = TextHeight(text);
  BeginTextRun(std::max(clip.y1, top - 2 * height), std::min(clip.y2 + 1, top + 3 * height));
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (penX > clip.x2) break;
    if (settings.font == SmallFont) {
      DrawSmallGlyph(c, penX, top, settings.charSize, clip, changed);
    } else {
      DrawBitmapGlyph(c, penX, top, settings.charSize, clip, changed);
    }
    penX += CharWidth(c);
  }
  EndTextRun(changed, text, static_cast<std::uint8_t>(Graph().color));
  MarkDirty(changed);
}
