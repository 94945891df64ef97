/*
 * Rounds font units to pixels and finds glyphs by byte; advances and heights share the one
 * rounding in SmallFontPixels.
 */
#include "platform/screen/small_font.h"

int SmallFontPixels(int units, int size) {
  // floor((2 * units * size + 12) / 24), for either sign of units.
  const int twice = 2 * units * size + kSmallFontUnitsPerPixelAtSize1;
  const int divisor = 2 * kSmallFontUnitsPerPixelAtSize1;
  // Division truncates toward zero, so a negative sum is floored by hand: units -3 at size 4 give
  // twice = -12 and -((12 + 23) / 24) = -1.
  return twice >= 0 ? twice / divisor : -((-twice + divisor - 1) / divisor);
}

const SmallFontGlyph* SmallGlyph(std::uint8_t c) {
  if (c < kSmallFontFirst || c > kSmallFontLast) return nullptr;
  return &kSmallFontGlyphs[c - kSmallFontFirst];
}

int SmallFontAdvance(std::uint8_t c, int size) {
  const SmallFontGlyph* glyph = SmallGlyph(c);
  if (glyph == nullptr) glyph = SmallGlyph(' ');
  return SmallFontPixels(glyph->advance, size);
}

int SmallFontHeight(int size) { return SmallFontPixels(kSmallFontCapHeightUnits, size) + 1; }
