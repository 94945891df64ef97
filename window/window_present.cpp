// Nearest-neighbour painting of the screen into the window's surface.
#include "window/window_present.h"

#include <SDL_endian.h>

#include <algorithm>
#include <cstring>

namespace {

// Each surface row painted once per screen row; its copies below are
// memcpy'd, so a scale of k costs one row of work per k rows.
template <int kBytes>
void PaintRows(const Framebuffer& screen, const WindowGeometry& g, const std::uint32_t* colours,
               std::uint8_t* pixels, int pitch, const PixelRect& out) {
  const int s = g.scale;
  const int width = (out.x2 - out.x1 + 1) * kBytes;
  int y = out.y1;
  while (y <= out.y2) {
    // ScreenToWindow keeps y at or below the picture's top edge, so the division never sees a
    // negative. With scale 2 and top 10, surface row 13 shows screen row (13 - 10) / 2 = 1, whose
    // last surface row is 10 + 2 * 2 - 1 = 13; an area that starts inside a block paints just the
    // rest of it.
    const int sy = (y - g.top) / s;
    const int lastRow = std::min(out.y2, g.top + (sy + 1) * s - 1);
    const std::uint8_t* source = screen.pixels[sy];
    std::uint8_t* row = pixels + static_cast<long>(y) * pitch;
    int sx = (out.x1 - g.left) / s;
    int next = g.left + (sx + 1) * s;  // the first surface column of screen column sx + 1
    std::uint32_t colour = colours[source[sx] & 15];
    std::uint8_t* p = row + out.x1 * kBytes;
    for (int x = out.x1; x <= out.x2; ++x, p += kBytes) {
      // Stepping to the next screen column here spares a division for each pixel.
      if (x == next) {
        ++sx;
        next += s;
        colour = colours[source[sx] & 15];
      }
      if constexpr (kBytes == 4) {
        std::memcpy(p, &colour, 4);
      } else if constexpr (kBytes == 2) {
        // Narrowed first, so that the copy takes the low 16 bits in either byte order.
        auto v = static_cast<std::uint16_t>(colour);
        std::memcpy(p, &v, 2);
      } else if constexpr (kBytes == 3) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        p[0] = colour & 0xFF, p[1] = (colour >> 8) & 0xFF, p[2] = (colour >> 16) & 0xFF;
#else
        p[0] = (colour >> 16) & 0xFF, p[1] = (colour >> 8) & 0xFF, p[2] = colour & 0xFF;
#endif
      } else {
        *p = static_cast<std::uint8_t>(colour);
      }
    }
    const std::uint8_t* first = row + out.x1 * kBytes;
    // Copies just the columns from out.x1 to out.x2; the rest of each row keeps what it showed.
    for (int r = y + 1; r <= lastRow; ++r) {
      std::memcpy(pixels + static_cast<long>(r) * pitch + out.x1 * kBytes, first, width);
    }
    y = lastRow + 1;
  }
}

}  // namespace

// The values hold for this pixel format alone, so they must be mapped again when the surface
// changes.
void MapPalette(const SDL_PixelFormat* format, std::uint32_t colours[16]) {
  for (int i = 0; i < 16; ++i) {
    colours[i] = SDL_MapRGB(format, kPalette[i].r, kPalette[i].g, kPalette[i].b);
  }
}

PixelRect PaintScreen(const Framebuffer& screen, const WindowGeometry& geometry,
                      const std::uint32_t colours[16], SDL_Surface* surface,
                      const PixelRect& dirty) {
  // From here on the rectangle is in surface pixels, and it is what the caller must update in the
  // window; an empty one means nothing was painted.
  PixelRect out = ScreenToWindow(geometry, dirty);
  if (out.Empty() || surface == nullptr) return PixelRect();
  // The geometry may have been made for a larger surface; without this cut the rows would run past
  // the pixels.
  out.x2 = std::min(out.x2, surface->w - 1);
  out.y2 = std::min(out.y2, surface->h - 1);
  if (out.Empty()) return PixelRect();
  const bool lock = SDL_MUSTLOCK(surface);
  if (lock && SDL_LockSurface(surface) != 0) return PixelRect();
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  switch (surface->format->BytesPerPixel) {
    case 4:
      PaintRows<4>(screen, geometry, colours, pixels, surface->pitch, out);
      break;
    case 3:
      PaintRows<3>(screen, geometry, colours, pixels, surface->pitch, out);
      break;
    case 2:
      PaintRows<2>(screen, geometry, colours, pixels, surface->pitch, out);
      break;
    default:
      PaintRows<1>(screen, geometry, colours, pixels, surface->pitch, out);
      break;
  }
  if (lock) SDL_UnlockSurface(surface);
  return out;
}
