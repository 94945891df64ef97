// Drawing the whole picture of the typical run into the framebuffer, and its
// parts, on the off-screen display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "bench/typical_run.h"
#include "numeric/golden_section.h"
#include "numeric/objective.h"
#include "platform/base/framebuffer.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/console/cp866.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "platform/screen/png_writer.h"
#include "plot/axes.h"
#include "plot/curve.h"
#include "plot/plot_numbers.h"
#include "run/program.h"

namespace {

constexpr extended kEps = 0.002L;

const extended& XMin() {
  static const extended x = GoldenSection(1, 10, kEps, F);
  return x;
}

// The dialog as it stands on the screen when the search is done: titles, an
// empty line, both questions with their echoed answers, the result line.
void WriteDialog() {
  static constexpr auto kTitle1 = Cp866Literal("Поиск минимума функции");
  static constexpr auto kTitle2 = Cp866Literal("f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)");
  static constexpr auto kTitle3 = Cp866Literal("методом золотого сечения");
  static constexpr auto kEpsPrompt = Cp866Literal("Допустимая погрешность: ");
  static constexpr auto kIntervalPrompt = Cp866Literal("Интервал изменения аргумента A,B: ");
  for (std::string_view title : {kTitle1.View(), kTitle2.View(), kTitle3.View()}) {
    ConsoleWrite(title);
    ConsoleWrite("\r\n");
  }
  ConsoleWrite("\r\n");
  ConsoleWrite(kEpsPrompt.View());
  ConsoleWrite("0.002\r\n");
  ConsoleWrite(kIntervalPrompt.View());
  ConsoleWrite("1 10\r\n");
  ConsoleWrite("F(3.532) = -3.582");
  ConsoleWrite("\r\n");
}

void OpenScreen() {
  std::int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
}

// The off-screen display, with console text painted on the graphics screen.
class PictureSetup {
 public:
  PictureSetup() {
    UseDisplay(&display_);
    ResetConsole();
    SetDirectVideo(false);
  }
  ~PictureSetup() {
    CloseGraph();
    ResetConsole();
    UseDisplay(nullptr);
  }

 private:
  OffscreenDisplay display_;
};

void BM_DrawPicture(benchmark::State& state) {
  std::string why;
  if (!MatchesProgramPicture(why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  XMin();
  PictureSetup setup;
  for (auto _ : state) {
    DrawTypicalPicture();
    CloseGraph();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPicture);

// The screenshot of the typical run's screen, written and renamed into place.
void BM_WritePng(benchmark::State& state) {
  PictureSetup setup;
  DrawTypicalPicture();
  const std::string path = std::filesystem::temp_directory_path() /
                           ("quorvan-bench-" + std::to_string(getpid()) + ".png");
  for (auto _ : state) {
    if (!WritePng(Screen(), path)) {
      state.SkipWithError("the picture could not be written");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePng);

// The parts of the picture, each alone on a screen already in graphics mode.
void BM_DrawAxes(benchmark::State& state) {
  PictureSetup setup;
  OpenScreen();
  for (auto _ : state) {
    DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawAxes);

void BM_PlotCurve(benchmark::State& state) {
  PictureSetup setup;
  OpenScreen();
  for (auto _ : state) {
    PlotCurve();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlotCurve);

void BM_ConsoleLines(benchmark::State& state) {
  PictureSetup setup;
  OpenScreen();
  for (auto _ : state) {
    ConsoleHome();
    WriteDialog();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ConsoleLines);

void BM_MarkMinimum(benchmark::State& state) {
  PictureSetup setup;
  OpenScreen();
  for (auto _ : state) {
    MarkMinimum(XMin(), kEps);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MarkMinimum);

}  // namespace

void DrawTypicalPicture() {
  OpenScreen();
  DrawAxes(0, 0, 15, PixelUnitReal6, true, "x", "y");
  PlotCurve();
  WriteDialog();
  MarkMinimum(XMin(), kEps);
}

bool MatchesProgramPicture(std::string& why) {
  namespace fs = std::filesystem;
  // The run writes its log into the current directory.
  std::string dir = (fs::temp_directory_path() / "quorvan-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    why = "no temporary directory";
    return false;
  }
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  auto program = std::make_unique<Framebuffer>();
  {
    OffscreenDisplay display;
    display.TypeLine("0.002");
    display.TypeLine("1 10");
    display.Key(' ');  // typed ahead: the exit prompt is never drawn
    UseDisplay(&display);
    const int code = RunProgram().exitCode;
    *program = Screen();
    UseDisplay(nullptr);
    if (code != 0) why = "the typical run ended with exit code " + std::to_string(code);
  }
  fs::current_path(here);
  fs::remove_all(dir);
  if (!why.empty()) return false;

  int differences = 0;
  {
    PictureSetup setup;
    DrawTypicalPicture();
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        differences += program->pixels[y][x] != Screen().pixels[y][x];
      }
    }
  }
  if (differences == 0) return true;
  why = std::to_string(differences) + " pixels differ from the typical run's screen";
  return false;
}
