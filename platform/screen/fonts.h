// The fonts of the screen, as compact tables made by tools/ from free fonts.
//
//   ConsoleGlyph(c)  - the console's 8 x 16 cell for code page 866 byte c:
//                      16 rows, one byte each, bit 7 the leftmost pixel.
//   BitmapGlyph(c)   - the 8 x 8 bitmap font (font 0) for byte c: 8 rows.
//   Stroked font (font 2): see small_font.h.
#pragma once

#include <cstdint>

const std::uint8_t* ConsoleGlyph(std::uint8_t c);
const std::uint8_t* BitmapGlyph(std::uint8_t c);
