#include "plot/exit_prompt.h"

#include <stdlib.h>

#include <set>
#include <string_view>
#include <vector>

#include "numeric/run_error.h"
#include "platform/console/keyboard.h"
#include "plot/random.h"
#include "tests/plot/screen_fixture.h"

namespace {

constexpr char kText[] = "Press any key to exit";

using ExitPromptTest = ScreenTest;

// The colours of the text's lit pixels in the box at the bottom left.
std::set<int> PromptColors() {
  std::set<int> colors;
  for (int y = 460; y <= 468; ++y) {
    for (int x = 0; x <= 168; ++x) {
      if (Screen().pixels[y][x] != 0) colors.insert(Screen().pixels[y][x]);
    }
  }
  return colors;
}

// The off-screen display, noting at each pause how long it is and what the
// prompt's box shows at that moment.
class PauseRecorder final : public Display {
 public:
  struct Pause {
    unsigned milliseconds;
    std::set<int> colors;
  };
  explicit PauseRecorder(OffscreenDisplay& inner) : inner_(inner) {}
  const std::vector<Pause>& Pauses() const { return pauses_; }

  int WriteText(std::string_view text, bool inGraphics) override {
    return inner_.WriteText(text, inGraphics);
  }
  void WriteReport(std::string_view text) override { inner_.WriteReport(text); }
  int OpenGraphics() override { return inner_.OpenGraphics(); }
  void CloseGraphics() override { inner_.CloseGraphics(); }
  void Present(const Framebuffer& screen, const PixelRect& dirty) override {
    inner_.Present(screen, dirty);
  }
  bool TakesLines() override { return inner_.TakesLines(); }
  bool ReadLine(char* buffer, int capacity, int& length) override {
    return inner_.ReadLine(buffer, capacity, length);
  }
  bool KeyPressed() override { return inner_.KeyPressed(); }
  KeyEvent ReadKey() override { return inner_.ReadKey(); }
  void Delay(unsigned milliseconds) override {
    pauses_.push_back({milliseconds, PromptColors()});
    inner_.Delay(milliseconds);
  }
  TimeOfDay Now() override { return inner_.Now(); }

 private:
  OffscreenDisplay& inner_;
  std::vector<Pause> pauses_;
};

TEST_F(ExitPromptTest, RedrawsEvery200MsInTheGeneratorsColours) {
  PauseRecorder recorder(display_);
  UseDisplay(&recorder);
  ResetDrawing();
  SetRandomSeed(0x12345678);
  display_.Pause(1000);
  display_.Key('q');

  EXPECT_EQ(BlinkUntilKey(0, 460, kText), 'q');
  UseDisplay(&display_);

  // From seed 12345678h the generator gives 6, 3, 6, 7, 7 below 8: colours
  // 13, 10, 13, 14, 14, each drawn 200 ms after the one before, the first
  // 200 ms after the call.
  const std::set<int> none;
  const std::set<int> shown[] = {none, {13}, {10}, {13}, {14}};
  ASSERT_EQ(recorder.Pauses().size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(recorder.Pauses()[k].milliseconds, 200u) << "pause " << k;
    EXPECT_EQ(recorder.Pauses()[k].colors, shown[k]) << "pause " << k;
  }
  EXPECT_EQ(display_.ElapsedMilliseconds(), 1000u);
  EXPECT_EQ(PromptColors(), std::set<int>{14});
  EXPECT_TRUE(InkBox(0, 0, 639, 459).Empty());

  // The viewport stays on the box: 21 characters of 8 x 8.
  ViewPortType view;
  GetViewSettings(view);
  EXPECT_EQ(view.x1, 0);
  EXPECT_EQ(view.y1, 460);
  EXPECT_EQ(view.x2, 168);
  EXPECT_EQ(view.y2, 468);
  EXPECT_TRUE(view.clip);
}

// Asked for steady, the prompt is the blinking one's first frame (same
// colour from the same generator, drawn at the same moment) and stays so
// until the key, with no redraw and no pause after it.
TEST_F(ExitPromptTest, SteadyOnRequestKeepsTheFirstFrame) {
  ResetDrawing();
  SetRandomSeed(0x12345678);
  display_.Pause(200);
  display_.Key(' ');
  BlinkUntilKey(0, 460, kText);
  const Framebuffer firstFrame = Screen();
  ASSERT_EQ(PromptColors(), std::set<int>{13});

  setenv("QUORVAN_PROMPT", "steady", 1);
  OffscreenDisplay display;
  PauseRecorder recorder(display);
  UseDisplay(&recorder);
  ResetDrawing();
  SetRandomSeed(0x12345678);
  display.Pause(5000);
  display.Key('q');
  const std::uint8_t key = BlinkUntilKey(0, 460, kText);
  unsetenv("QUORVAN_PROMPT");
  UseDisplay(&display_);

  EXPECT_EQ(key, 'q');
  ASSERT_EQ(recorder.Pauses().size(), 1u);
  EXPECT_EQ(recorder.Pauses()[0].milliseconds, 200u);
  EXPECT_TRUE(recorder.Pauses()[0].colors.empty());
  EXPECT_EQ(display.ElapsedMilliseconds(), 5000u);
  EXPECT_TRUE(SameAsScreen(firstFrame));
}

TEST_F(ExitPromptTest, KeyTypedAheadIsReadBeforeAnythingIsDrawn) {
  ResetDrawing();
  display_.Key('k');
  EXPECT_EQ(BlinkUntilKey(0, 460, kText), 'k');
  EXPECT_EQ(display_.ElapsedMilliseconds(), 0u);
  EXPECT_TRUE(InkBox(0, 0, 639, 479).Empty());
  ViewPortType view;
  GetViewSettings(view);
  EXPECT_EQ(view.y1, 460);
}

TEST_F(ExitPromptTest, ExtendedKeyGivesZeroAndKeepsItsSecondCode) {
  display_.Pause(400);
  display_.Extended(59);
  EXPECT_EQ(BlinkUntilKey(0, 460, kText), 0);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 59);
}

TEST_F(ExitPromptTest, BreakStopsTheRunInGraphicsMode) {
  display_.Pause(400);
  display_.Break();
  try {
    BlinkUntilKey(0, 460, kText);
    ADD_FAILURE() << "no stop";
  } catch (const RunError& error) {
    EXPECT_EQ(error.code, kBreak);
  }
  EXPECT_NE(display_.Text().find("^C\r\n"), std::string::npos);
  EXPECT_TRUE(GraphicsOn());
}

TEST_F(ExitPromptTest, BoxOffTheScreenKeepsTheViewportInForce) {
  // Past the right edge, and a sum that wraps below its start.
  for (const std::int16_t x : {std::int16_t{600}, std::int16_t{32700}}) {
    SCOPED_TRACE(x);
    OffscreenDisplay display;
    UseDisplay(&display);
    ResetDrawing();
    display.Pause(200);
    display.Key(' ');
    BlinkUntilKey(x, 460, kText);
    ViewPortType view;
    GetViewSettings(view);
    EXPECT_EQ(view.x1, 0);
    EXPECT_EQ(view.x2, 639);
    EXPECT_EQ(view.y2, 479);
    // Drawn at the top-left corner of the whole screen instead.
    const PixelRect lit = InkBox(0, 0, 639, 479);
    ASSERT_FALSE(lit.Empty());
    EXPECT_LE(lit.x1, 1);
    EXPECT_LE(lit.y2, 7);
    UseDisplay(&display_);
  }
}

}  // namespace
