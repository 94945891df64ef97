/*
 * Draws the icon's character rows into a temporary ARGB surface and hands that to SDL.
 */
#include "window/window_icon.h"

#include <SDL.h>

#include <cstdint>

#include "platform/base/framebuffer.h"

void SetProgramIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kWindowIconSize, kWindowIconSize, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  for (int y = 0; y < kWindowIconSize; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(icon->pixels) +
                                                 y * icon->pitch);
    for (int x = 0; x < kWindowIconSize; ++x) {
      const char c = kWindowIconRows[y][x];
      if (c == '.') {
        row[x] = 0;
        continue;
      }
      // Digits give 0 to 9, capitals 10 up: 'C' is 67 - 65 + 10 = 12. Lower case would not fit:
      // 'a' gives 42.
      const Rgb& rgb = kPalette[c <= '9' ? c - '0' : c - 'A' + 10];
      row[x] = SDL_MapRGBA(icon->format, rgb.r, rgb.g, rgb.b, 255);
    }
  }
  SDL_SetWindowIcon(window, icon);
  // SDL keeps its own copy of the icon.
  SDL_FreeSurface(icon);
}
