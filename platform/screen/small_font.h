// The small stroked font (font 2): the Roman simplex Hershey font as
// polylines, drawn with Line-quality strokes in the current colour.
//
// Font units: x from the glyph's left edge, y downward from the top of the
// capitals.  Capitals are 21 units high (base line y = 21), lower case 14,
// descenders reach 7 units below the base line.  At size n one unit is n/12
// pixel, so at the design size 4 a unit is a third of a pixel.  Every vertex
// and every advance is rounded to whole pixels on its own, halves upward.
//
// At the design size 4:
//   TextHeight   8 rows: the capitals' top row to the base line, inclusive;
//                descenders take 2 or 3 rows more below, brackets 1 above.
//   advances     ' ' 5   ! 3   " 5   # 7   $ 7   % 8   & 9   ' 3   ( 5   ) 5
//                * 5   + 9   , 3   - 9   . 3   / 7   0-9 7   : 3   ; 3   < 8
//                = 9   > 8   ? 6   @ 9
//                A 6  B 7  C 7  D 7  E 6  F 6  G 7  H 7  I 3  J 5  K 7  L 6
//                M 8  N 7  O 7  P 7  Q 7  R 7  S 7  T 5  U 7  V 6  W 8  X 7
//                Y 6  Z 7  [ 5  \ 5  ] 5  ^ 5  _ 5  ` 3
//                a-e 6  f 4  g 6  h 6  i 3  j 3  k 6  l 3  m 10  n-q 6  r 4
//                s 6  t 4  u 6  v 5  w 7  x 6  y 5  z 6  { 5  | 3  } 5  ~ 8
//   so "-15.75" is 40 pixels wide and each digit 7.
// Bytes outside 32-126 have no glyph: nothing is drawn and they advance like
// a space.
#pragma once

#include <cstdint>

constexpr int kSmallFontDesignSize = 4;
constexpr int kSmallFontUnitsPerPixelAtSize1 = 12;
constexpr int kSmallFontCapHeightUnits = 21;
constexpr std::uint8_t kSmallFontFirst = 32;
constexpr std::uint8_t kSmallFontLast = 126;
constexpr std::int8_t kSmallFontPenUp = -128;  // as x: lift the pen before the next point

struct SmallFontPoint {
  std::int8_t x, y;
};

struct SmallFontGlyph {
  std::uint16_t first;  // index of its first point in kSmallFontPoints
  std::uint8_t count;
  std::uint8_t advance;  // font units
};

extern const SmallFontPoint kSmallFontPoints[];
extern const SmallFontGlyph kSmallFontGlyphs[kSmallFontLast - kSmallFontFirst + 1];

// Font units to pixels at a size (1-10), rounded half upward.
int SmallFontPixels(int units, int size);
// The glyph of byte c, or nullptr for a byte without one.
const SmallFontGlyph* SmallGlyph(std::uint8_t c);
int SmallFontAdvance(std::uint8_t c, int size);
int SmallFontHeight(int size);
