// Sixel for the 16-colour screen.  Our own encoder rather than a general
// one: the palette is fixed and small, so each band lists only the colours
// it holds, and each colour's row stops at its last pixel.
#include "platform/terminal/sixel_image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/base/framebuffer.h"

namespace {

constexpr int kBand = 6;

void AppendNumber(std::string& out, int n) {
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", n);
  out.append(digits, static_cast<std::size_t>(length));
}

// A run of one sixel character: repeated literally while that is shorter.
void AppendRun(std::string& out, char sixel, int count) {
  if (count > 3) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// Percent of full intensity, as sixel colours are given.
int Percent(std::uint8_t level) { return (level * 100 + 127) / 255; }

}  // namespace

std::string SixelImage(const std::uint8_t* indices, int width, int height, int skipBands) {
  // P2 = 1: pixels no sixel sets keep what the terminal shows.
  std::string out = "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, width);
  out += ';';
  AppendNumber(out, height + skipBands * kBand);
  out.append(static_cast<std::size_t>(skipBands), '-');

  bool defined[16] = {};
  const int columns = width;
  // A band's sixels, colour by colour.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(16) * static_cast<std::size_t>(width));
  auto at = [&](int c, int x) -> std::uint8_t& {
    return bits[static_cast<std::size_t>(c) * width + x];
  };
  for (int top = 0; top < height; top += kBand) {
    int last[16];  // each colour's last column in this band, -1: absent
    for (int c = 0; c < 16; ++c) last[c] = -1;
    std::fill(bits.begin(), bits.end(), 0);
    const int rows = height - top < kBand ? height - top : kBand;
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = indices + static_cast<std::size_t>(top + r) * width;
      for (int x = 0; x < columns; ++x) {
        const int c = row[x] & 15;
        at(c, x) |= static_cast<std::uint8_t>(1 << r);
        if (x > last[c]) last[c] = x;
      }
    }
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (last[c] < 0) continue;
      if (!first) out += '$';
      first = false;
      // A colour is defined where first used; a definition does not select
      // it everywhere (xterm), so it is selected after.
      if (!defined[c]) {
        defined[c] = true;
        out += '#';
        AppendNumber(out, c);
        out += ";2;";
        AppendNumber(out, Percent(kPalette[c].r));
        out += ';';
        AppendNumber(out, Percent(kPalette[c].g));
        out += ';';
        AppendNumber(out, Percent(kPalette[c].b));
      }
      out += '#';
      AppendNumber(out, c);
      char run = static_cast<char>(63 + at(c, 0));
      int count = 0;
      for (int x = 0; x <= last[c]; ++x) {
        const char sixel = static_cast<char>(63 + at(c, x));
        if (sixel != run) {
          AppendRun(out, run, count);
          run = sixel;
          count = 0;
        }
        ++count;
      }
      AppendRun(out, run, count);
    }
    if (top + kBand < height) out += '-';
  }
  out += "\x1b\\";
  return out;
}
