// Painting the screen into surfaces of each pixel size, every pixel checked.
#include "window/window_present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The width and height are the surface's; the dirty rectangle is in screen pixels, far corners
// included.
struct PaintCase {
  const char* name;
  Uint32 format;
  int width, height;
  PixelRect dirty;
};

class PaintScreenTest : public testing::TestWithParam<PaintCase> {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<Framebuffer>();
    for (int y = 0; y < kScreenHeight; ++y) {
      // The x * y term makes the step between neighbours depend on the row: it is 7 + y modulo 16,
      // so 7 in row 0 and 8 in row 1. Swapped axes or a shifted row then give other colours.
      for (int x = 0; x < kScreenWidth; ++x) screen_->pixels[y][x] = (7 * x + 3 * y + x * y) % 16;
    }
  }

  // Rows are found by the pitch, since SDL may pad them: 1925 pixels of 3 bytes take 5775 bytes,
  // which is no multiple of 4.
  static Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
    const int bytes = s->format->BytesPerPixel;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bytes;
    Uint32 v = 0;
    if (bytes == 3) {
      v = p[0] | (p[1] << 8) | (p[2] << 16);
    } else {
      // Copies 2 or 4 bytes into a zeroed value, with no demand on the pointer's alignment.
      std::memcpy(&v, p, bytes);
    }
    return v;
  }

  std::unique_ptr<Framebuffer> screen_;
};

TEST_P(PaintScreenTest, PaintsTheDirtyBlocksAndNothingElse) {
  const PaintCase& c = GetParam();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, c.width, c.height, 0, c.format);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  // A known value for the pixels that PaintScreen must leave alone.
  const Uint32 untouched = SDL_MapRGB(surface->format, 1, 2, 3);
  SDL_FillRect(surface, nullptr, untouched);
  WindowGeometry g = FitScreen(c.width, c.height, c.width, c.height);
  std::uint32_t colours[16];
  MapPalette(surface->format, colours);

  PixelRect painted = PaintScreen(*screen_, g, colours, surface, c.dirty);
  // The rectangle returned must be the one ScreenToWindow gives, clipped to the surface in the
  // same way.
  PixelRect expected = ScreenToWindow(g, c.dirty);
  EXPECT_EQ(painted.x1, expected.x1);
  EXPECT_EQ(painted.y1, expected.y1);
  EXPECT_EQ(painted.x2, expected.x2);
  EXPECT_EQ(painted.y2, expected.y2);

  int wrong = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      Uint32 want = untouched;
      if (x >= expected.x1 && x <= expected.x2 && y >= expected.y1 && y <= expected.y2) {
        // Goes back from surface to screen: at scale 3 and left 2, columns 2, 3 and 4 all show
        // screen column 0. Inside the expected rectangle neither difference is negative.
        want = colours[screen_->pixels[(y - g.top) / g.scale][(x - g.left) / g.scale]];
      }
      // Every wrong pixel is counted but only the first five are reported, so a badly painted
      // surface does not flood the output.
      if (PixelAt(surface, x, y) != want && wrong++ < 5) {
        ADD_FAILURE() << "surface pixel (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, PaintScreenTest,
    testing::Values(
        PaintCase{"Whole32BitScale2", SDL_PIXELFORMAT_XRGB8888, 1280, 1024, {0, 0, 639, 479}},
        PaintCase{"Prompt24BitScale3", SDL_PIXELFORMAT_RGB24, 1925, 1445, {0, 460, 168, 468}},
        PaintCase{"Odd16BitScale1", SDL_PIXELFORMAT_RGB565, 701, 503, {13, 17, 400, 300}},
        PaintCase{"CutSurface", SDL_PIXELFORMAT_ARGB8888, 600, 400, {500, 300, 639, 479}},
        PaintCase{"OffTheCutPart", SDL_PIXELFORMAT_XRGB8888, 600, 400, {610, 0, 639, 10}},
        PaintCase{"OnePixelScale4", SDL_PIXELFORMAT_BGR888, 2560, 1920, {639, 0, 639, 0}}),
    [](const testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

TEST(MapPaletteTest, TheSurfaceShowsThePalette) {
  // These formats keep 8 bits for each channel, so the colours must come back exactly; a 16-bit
  // format would round them.
  for (Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB24}) {
    // One pixel is enough, as the surface is needed only for its format.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 0, format);
    ASSERT_NE(surface, nullptr);
    std::uint32_t colours[16];
    MapPalette(surface->format, colours);
    for (int i = 0; i < 16; ++i) {
      Uint8 r, g, b;
      SDL_GetRGB(colours[i], surface->format, &r, &g, &b);
      EXPECT_EQ(r, kPalette[i].r) << SDL_GetPixelFormatName(format) << " colour " << i;
      EXPECT_EQ(g, kPalette[i].g) << SDL_GetPixelFormatName(format) << " colour " << i;
      EXPECT_EQ(b, kPalette[i].b) << SDL_GetPixelFormatName(format) << " colour " << i;
    }
    SDL_FreeSurface(surface);
  }
}

}  // namespace
