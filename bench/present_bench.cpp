// The window's present path: the framebuffer painted into an SDL window's
// own surface and the surface handed to the window, as the window display
// does for each frame.  SDL's dummy video driver (or whatever SDL_VIDEODRIVER
// names) keeps the window off any desktop.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "bench/typical_run.h"
#include "platform/base/display.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "window/window_geometry.h"
#include "window/window_present.h"

namespace {

// A window of 640k x 480k pixels showing the typical run's picture.
class PresentSetup {
 public:
  explicit PresentSetup(int scale) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("quorvan", 0, 0, kScreenWidth * scale, kScreenHeight * scale, 0);
    if (window_ == nullptr) return;
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    geometry_ = FitScreen(surface_->w, surface_->h, width, height);
    MapPalette(surface_->format, colours_);

    OffscreenDisplay display;
    UseDisplay(&display);
    ResetConsole();
    SetDirectVideo(false);
    DrawTypicalPicture();
    CloseGraph();
    ResetConsole();
    UseDisplay(nullptr);
  }
  ~PresentSetup() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool Ready() const { return surface_ != nullptr; }
  const char* Driver() const { return SDL_GetCurrentVideoDriver(); }
  int Scale() const { return geometry_.scale; }

  // One frame: the screen pixels of dirty into the surface, and that part
  // of the surface to the window.
  void Frame(const PixelRect& dirty) {
    const PixelRect r = PaintScreen(Screen(), geometry_, colours_, surface_, dirty);
    if (r.Empty()) return;
    SDL_Rect rect{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  WindowGeometry geometry_;
  std::uint32_t colours_[16] = {};
};

void Present(benchmark::State& state, const PixelRect& dirty) {
  PresentSetup setup(static_cast<int>(state.range(0)));
  if (!setup.Ready()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  for (auto _ : state) {
    setup.Frame(dirty);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(setup.Driver()) + " scale " + std::to_string(setup.Scale()));
}

// The whole screen: the frame after graphics mode starts or the window is
// exposed.
void BM_PresentWholeScreen(benchmark::State& state) {
  Present(state, PixelRect{0, 0, kScreenWidth - 1, kScreenHeight - 1});
}
BENCHMARK(BM_PresentWholeScreen)->Arg(1)->Arg(2);

// The exit prompt's box, (0, 460) to (168, 468): the frame of every blink.
void BM_PresentPromptBox(benchmark::State& state) { Present(state, PixelRect{0, 460, 168, 468}); }
BENCHMARK(BM_PresentPromptBox)->Arg(1)->Arg(2);

}  // namespace
