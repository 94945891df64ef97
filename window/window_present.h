// Painting the screen into a window's surface: nearest neighbour at the
// geometry's whole scale, palette indices through the surface's own colours.
//
//   std::uint32_t colours[16];
//   MapPalette(surface->format, colours);
//   PaintScreen(screen, geometry, colours, surface, dirty);   // returns the pixels touched
#pragma once

#include <SDL_surface.h>

#include <cstdint>

#include "platform/base/framebuffer.h"
#include "window/window_geometry.h"

// kPalette in the surface's pixel format.
void MapPalette(const SDL_PixelFormat* format, std::uint32_t colours[16]);

// Paints the screen pixels of dirty into the surface (locked if it must be)
// and returns the surface rectangle painted, empty when none is visible.
// The surface must be geometry's drawable.
PixelRect PaintScreen(const Framebuffer& screen, const WindowGeometry& geometry,
                      const std::uint32_t colours[16], SDL_Surface* surface,
                      const PixelRect& dirty);
