/*
 * Checks the steps before and during the start of graphics mode: seeding, console routing, and the
 * loop that asks for a driver path after a failed attempt. A test first scripts the off-screen
 * display with a time, failures or keys, then runs the start-up code and compares the transcript,
 * DriverPath and the number of attempts. The console, path and seed outlive a test, so the fixture
 * resets state before each one.
 */
#include "plot/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/run_error.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "plot/random.h"

namespace {

// The answer is echoed right after the trailing space, on the same line of the transcript.
constexpr char kPrompt[] = "Enter the correct path to the BGI-driver: ";

// Text mode, the default DriverPath, a fresh console.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDisplay(&display_);
    ResetConsole();
    ResetPlot();
  }
  void TearDown() override {
    // Tests that end in a stop never reach graphics mode, so there may be nothing to close.
    if (GraphicsOn()) CloseGraph();
    ResetConsole();
    UseDisplay(nullptr);
  }

  // OpenGraphics, expected to stop the run; returns the code.
  int StopCode() {
    try {
      OpenGraphics();
    } catch (const RunError& error) {
      return error.code;
    }
    // A missing stop is recorded as a failure, and the 0 lets the caller's own checks still run.
    ADD_FAILURE() << "OpenGraphics returned";
    return 0;
  }

  OffscreenDisplay display_;
};

TEST_F(StartupTest, SeedsFromTheClockAndRoutesConsoleToTheScreen) {
  display_.SetTime({13, 45, 27, 91});
  // Set to true first, so that the false below must come from InitPlotting.
  SetDirectVideo(true);
  InitPlotting();
  // Seconds part 27, 91 is 1B5Bh in the high word and 13, 45 is 0D2Dh in the low, giving
  // 1B5B0D2Dh.
  EXPECT_EQ(RandomSeed(), (27u * 256 + 91) << 16 | (13u * 256 + 45));
  EXPECT_FALSE(DirectVideo());
}

TEST_F(StartupTest, GeneratorFollowsItsRecurrence) {
  // seed := seed * 134775813 + 1 mod 2^32; result (seed * n) div 2^32.
  struct Step {
    std::uint16_t n;
    std::uint32_t seed;
    std::uint16_t result;
  } const steps[] = {
      {8, 0xCB5B9059, 6}, {8, 0x79FFB5BE, 3},      {8, 0xD9A484B7, 6}, {8, 0xF25CF394, 7},
      {8, 0xE60911E5, 7}, {1000, 0xE28F6D7A, 885}, {0, 0x9D100B63, 0}, {65535, 0xCA4744F0, 51782},
  };
  SetRandomSeed(0x12345678);
  for (const Step& step : steps) {
    // The seed advances before the result is taken: CB5B9059h * 8 div 2^32 is 6. An n of 0 gives 0
    // but still moves the seed on.
    EXPECT_EQ(Random(step.n), step.result) << "n " << step.n;
    EXPECT_EQ(RandomSeed(), step.seed);
  }
}

TEST_F(StartupTest, StartsAtOnceWithTheDefaultPath) {
  OpenGraphics();
  EXPECT_TRUE(GraphicsOn());
  EXPECT_EQ(display_.GraphicsAttempts(), 1);
  EXPECT_EQ(display_.Text(), "");
  EXPECT_EQ(DriverPath.View(), "e:\\zr\\bgi");
}

TEST_F(StartupTest, AsksForAnotherPathWhileStartingFails) {
  // Two queued failures use up one answer each, and the third attempt succeeds.
  display_.FailGraphics({grFileNotFound, grNotDetected});
  display_.TypeLine("c:\\drivers");
  display_.TypeLine("");  // an empty answer is a path too
  OpenGraphics();

  EXPECT_TRUE(GraphicsOn());
  // Detected afresh each time: the failed attempt's code is not passed on.
  EXPECT_EQ(display_.GraphicsAttempts(), 3);
  EXPECT_EQ(display_.Text(),
            std::string("Graphics error:Device driver file not found (EGAVGA.BGI)\r\n") + kPrompt +
                "c:\\drivers\r\n" + "Graphics error:Graphics hardware not detected\r\n" + kPrompt +
                "\r\n");
  EXPECT_EQ(DriverPath.View(), "");
}

TEST_F(StartupTest, InputThatEndsStopsTheLoop) {
  // An answer cut off by the end of the input is still taken ...
  display_.FailGraphics({grFileNotFound, grFileNotFound});
  // Type sends no Enter, so the end of the input is what finishes this answer.
  display_.Type("d:\\bgi");
  EXPECT_EQ(StopCode(), kEndOfInput);
  // ... but once nothing more can come the run stops instead of asking again.
  EXPECT_EQ(DriverPath.View(), "d:\\bgi");
  // The second attempt used the cut-off answer; its failure led to the prompt that found no input.
  EXPECT_EQ(display_.GraphicsAttempts(), 2);
  EXPECT_FALSE(GraphicsOn());
}

TEST_F(StartupTest, AnAnswerCutOffByTheEndStillStarts) {
  // With a single failure the second attempt succeeds, so the exhausted input is not read again.
  display_.FailGraphics({grFileNotFound});
  display_.Type("d:\\bgi");
  OpenGraphics();
  EXPECT_TRUE(GraphicsOn());
  EXPECT_EQ(DriverPath.View(), "d:\\bgi");
}

TEST_F(StartupTest, BreakAtThePromptStopsTheRun) {
  display_.FailGraphics({grFileNotFound});
  display_.Type("c:");
  display_.Break();
  EXPECT_EQ(StopCode(), kBreak);
  EXPECT_NE(display_.Text().find("^C\r\n"), std::string::npos);
  // The half-typed "c:" is dropped and the path keeps its default.
  EXPECT_EQ(DriverPath.View(), "e:\\zr\\bgi");
  EXPECT_EQ(display_.GraphicsAttempts(), 1);
}

TEST_F(StartupTest, ConsoleErrorStopsBeforeTheAnswerIsRead) {
  display_.FailGraphics({grFileNotFound});
  const std::string answer = "c:\\drivers";
  display_.TypeLine(answer);
  display_.FailWrites(5);
  EXPECT_NE(StopCode(), 0);
  // Ten characters and the Enter that TypeLine adds make 11 keys.
  EXPECT_EQ(display_.KeysLeft(), answer.size() + 1) << "nothing of the answer was read";
  EXPECT_EQ(DriverPath.View(), "e:\\zr\\bgi");
}

TEST_F(StartupTest, CloseGraphicsEndsGraphicsMode) {
  OpenGraphics();
  CloseGraphics();
  // The graphics library and the display each report their own state, and both must be closed.
  EXPECT_FALSE(GraphicsOn());
  EXPECT_FALSE(display_.GraphicsOpen());
}

}  // namespace
