// The terminal's pictures of the typical run: the bytes sent (counter
// "bytes") and the time to make them, for the whole picture, one typed
// character and one blink of the exit prompt, by sixel and kitty, at scales
// 1 and 2; libsixel's encoder on the same whole picture, the yardstick
// for our own sixel encoder; and the screen in character cells.
#include <benchmark/benchmark.h>
#include <sixel.h>

#include <string>
#include <vector>

#include "bench/typical_run.h"
#include "platform/base/display.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "platform/screen/screen_buffer.h"
#include "platform/terminal/terminal_cells.h"
#include "platform/terminal/terminal_picture.h"

namespace {

// The typical run's screen at its end, the exit prompt drawn in yellow.
const Framebuffer& TypicalScreen() {
  static const Framebuffer screen = [] {
    OffscreenDisplay display;
    UseDisplay(&display);
    ResetConsole();
    SetDirectVideo(false);
    DrawTypicalPicture();
    SetViewPort(0, 460, 168, 468, true);
    SetColor(14);
    OutTextXY(0, 0, "Press any key to exit");
    const Framebuffer copy = Screen();
    CloseGraph();
    ResetConsole();
    UseDisplay(nullptr);
    return copy;
  }();
  return screen;
}

// 8 x 16 cells, room for the picture at the scale.
TerminalPicture Picture(PictureProtocol protocol, int scale) {
  const int columns = 80 * scale + 1, rows = 30 * scale + 2;
  return {protocol, FitPicture({columns, rows, columns * 8, rows * 16})};
}

enum class Part { kWhole, kTypedCharacter, kBlink };

void BM_TerminalPicture(benchmark::State& state) {
  const auto protocol = static_cast<PictureProtocol>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const auto part = static_cast<Part>(state.range(2));
  Framebuffer screen = TypicalScreen();
  TerminalPicture picture = Picture(protocol, scale);
  if (picture.layout.scale != scale) {
    state.SkipWithError("the layout has another scale");
    return;
  }
  ShowPicture(picture, screen);
  // The character cell after "Допустимая погрешность: " (row 4, column 24)
  // and the exit prompt's box: what the run's presents hold.
  const PixelRect cell{24 * 8, 4 * 16, 24 * 8 + 7, 4 * 16 + 15};
  const PixelRect box{0, 460, 168, 468};
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = part == Part::kWhole            ? ShowPicture(picture, screen)
                      : part == Part::kTypedCharacter ? UpdatePicture(picture, screen, cell)
                                                      : UpdatePicture(picture, screen, box);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalPicture)
    ->ArgNames({"kitty", "scale", "part"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

int Collect(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return 0;
}

// libsixel's encoder given the same 16 colours and indices.
void BM_LibsixelWholePicture(benchmark::State& state) {
  const Framebuffer& screen = TypicalScreen();
  std::vector<unsigned char> pixels(&screen.pixels[0][0],
                                    &screen.pixels[0][0] + kScreenWidth * kScreenHeight);
  unsigned char palette[16 * 3];
  for (int i = 0; i < 16; ++i) {
    palette[3 * i] = kPalette[i].r;
    palette[3 * i + 1] = kPalette[i].g;
    palette[3 * i + 2] = kPalette[i].b;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    sixel_dither_t* dither = nullptr;
    sixel_output_t* output = nullptr;
    if (SIXEL_FAILED(sixel_dither_new(&dither, 16, nullptr)) ||
        SIXEL_FAILED(sixel_output_new(&output, Collect, &out, nullptr))) {
      state.SkipWithError("libsixel refused");
      return;
    }
    sixel_dither_set_palette(dither, palette);
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_encode(pixels.data(), kScreenWidth, kScreenHeight, 0, dither, output);
    sixel_output_unref(output);
    sixel_dither_unref(dither);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LibsixelWholePicture)->Unit(benchmark::kMicrosecond);

}  // namespace

// The screen in character cells (80 x 30, blocks of 8 x 16, or 160 x 60 of
// 4 x 8), drawn from the screen and its text and sent as the changed cells:
// the whole screen, one typed character, one blink of the exit prompt.
void BM_TerminalCells(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const auto part = static_cast<Part>(state.range(1));
  OffscreenDisplay display;
  UseDisplay(&display);
  ResetConsole();
  SetDirectVideo(false);
  DrawTypicalPicture();
  SetViewPort(0, 460, 168, 468, true);
  SetColor(14);
  OutTextXY(0, 0, "Press any key to exit");
  TerminalCells cells{block, 640 / block, 480 / (2 * block), std::nullopt};
  RefreshCells(cells, true);
  std::size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    if (part == Part::kTypedCharacter) {
      ConsoleWrite(++n % 2 == 0 ? "\b0" : "\b1");
    } else if (part == Part::kBlink) {
      SetColor(static_cast<std::uint16_t>(++n % 2 == 0 ? 14 : 10));
      OutTextXY(0, 0, "Press any key to exit");
    }
    std::string out = RefreshCells(cells, part == Part::kWhole);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  CloseGraph();
  ResetConsole();
  UseDisplay(nullptr);
}
BENCHMARK(BM_TerminalCells)
    ->ArgNames({"block", "part"})
    ->ArgsProduct({{8, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
