// The 640 x 480 screen as 16-colour palette indices, and the palette that
// shows it.  Every display shows this one picture; nothing draws elsewhere.
#pragma once

#include <cstdint>

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct Framebuffer {
  std::uint8_t pixels[kScreenHeight][kScreenWidth];  // [row][column], 0-15
};

// A rectangle of screen pixels, corners included; empty when x1 > x2.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;

  bool Empty() const { return x1 > x2 || y1 > y2; }
  void Include(int x, int y) {
    if (Empty()) {
      x1 = x2 = x;
      y1 = y2 = y;
      return;
    }
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
  }
  void Include(const PixelRect& r) {
    if (r.Empty()) return;
    Include(r.x1, r.y1);
    Include(r.x2, r.y2);
  }
};

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour palette: 0 black, 7 light grey (170,170,170),
// 8 dark grey (85,85,85), 15 white.
extern const Rgb kPalette[16];
