// The platform's settings from the environment, the choice of display and
// the end of the platform's life.
#include "platform/display/session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "platform/screen/screenshot.h"
#include "platform/terminal/terminal_display.h"

namespace {

// A null value removes the variable while "" sets it to empty, so the cases can tell unset from
// empty; an existing value is overwritten.
void SetVariable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

TEST(PlatformOptions, ComeFromTheEnvironment) {
  using Kind = PlatformOptions::DisplayKind;
  struct Case {
    const char* display;
    const char* screenshot;
    bool ok;
    Kind kind;
    std::string path;
  };
  const Case cases[] = {
      {nullptr, nullptr, true, Kind::kAuto, ""},
      {"", "", true, Kind::kAuto, ""},
      {"window", nullptr, true, Kind::kWindow, ""},
      {"terminal", "shot.png", true, Kind::kTerminal, "shot.png"},
      {"sixel", nullptr, true, Kind::kSixel, ""},
      {"kitty", nullptr, true, Kind::kKitty, ""},
      {"iterm", nullptr, true, Kind::kIterm, ""},
      {"cells", nullptr, true, Kind::kCells, ""},
      {"Cells", nullptr, false, Kind::kAuto, ""},
      {"Sixel", nullptr, false, Kind::kAuto, ""},
      {nullptr, "/tmp/Shot.PNG", true, Kind::kAuto, "/tmp/Shot.PNG"},
      {"Window", nullptr, false, Kind::kAuto, ""},
      {"sdl", nullptr, false, Kind::kAuto, ""},
      {nullptr, "shot.jpg", false, Kind::kAuto, ""},
      {nullptr, ".png", false, Kind::kAuto, ""},
      {nullptr, "dir/.png", false, Kind::kAuto, ""},
      // Found unwritable before the run.
      {nullptr, "/no-such-directory/shot.png", false, Kind::kAuto, ""},
  };
  for (const Case& c : cases) {
    SetVariable("QUORVAN_DISPLAY", c.display);
    SetVariable("QUORVAN_SCREENSHOT", c.screenshot);
    PlatformOptions options;
    std::string error;
    const bool ok = ReadPlatformOptions(options, error);
    const std::string name = std::string(c.display ? c.display : "(unset)") + " / " +
                             (c.screenshot ? c.screenshot : "(unset)");
    EXPECT_EQ(ok, c.ok) << name;
    EXPECT_EQ(error.empty(), c.ok) << name << ": " << error;
    if (ok) {
      EXPECT_EQ(options.display, c.kind) << name;
      EXPECT_EQ(options.screenshotPath, c.path) << name;
    }
  }
  unsetenv("QUORVAN_DISPLAY");
  unsetenv("QUORVAN_SCREENSHOT");
}

TEST(PlatformOptions, TheCharsetSettingIsASetByNameOrRefused) {
  struct Case {
    const char* value;
    bool ok;
    std::optional<Charset> charset;
  } cases[] = {
      {nullptr, true, std::nullopt},
      {"", true, std::nullopt},
      {"koi8-r", true, Charset::kKoi8R},
      {"KOI8-U", true, Charset::kKoi8U},
      {"windows-1251", true, Charset::kCp1251},
      {"cp866", true, Charset::kCp866},
      {"ISO-8859-5", true, Charset::kIso8859_5},
      {"utf-8", true, Charset::kUtf8},
      {"latin1", false, std::nullopt},
      {"koi8", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SetVariable("QUORVAN_CHARSET", c.value);
    PlatformOptions options;
    std::string error;
    const std::string name = c.value != nullptr ? c.value : "(unset)";
    EXPECT_EQ(ReadPlatformOptions(options, error), c.ok) << name;
    if (c.ok) {
      EXPECT_EQ(options.charset, c.charset) << name;
    } else {
      EXPECT_EQ(error, "QUORVAN_CHARSET is \"" + name +
                           "\"; it must be \"utf-8\", \"koi8-r\", \"koi8-u\", \"cp1251\", "
                           "\"cp866\", \"iso-8859-5\" or empty");
    }
  }
  unsetenv("QUORVAN_CHARSET");
}

TEST(MakeDisplay, TerminalWhenAskedFor) {
  PlatformOptions options;
  options.display = PlatformOptions::DisplayKind::kTerminal;
  const std::unique_ptr<Display> display = MakeDisplay(options);
  ASSERT_NE(dynamic_cast<TerminalDisplay*>(display.get()), nullptr);
  EXPECT_EQ(display->OpenGraphics(), grOk);
}

// The run's own start-up loop then reports it and asks for another driver
// directory.
TEST(MakeDisplay, AWindowThatCannotOpenFailsTheGraphicsStart) {
  // SDL takes its video driver from this variable, and a name it does not know makes the start
  // fail even on a machine with a screen.
  setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
  PlatformOptions options;
  options.display = PlatformOptions::DisplayKind::kWindow;
  const std::unique_ptr<Display> display = MakeDisplay(options);
  unsetenv("SDL_VIDEODRIVER");
  // The failure does not show as a null display: the caller gets a display whose OpenGraphics
  // reports the error.
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->OpenGraphics(), grNotDetected);
}

class FinishPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDisplay(&display_);
    ResetConsole();
    char pattern[] = "/tmp/quorvan-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/screen.png";
    SetScreenshotPath(path_);
  }
  // The graph is closed while its display is still in use, and the picture is deleted before the
  // directory because rmdir removes only empty ones.
  void TearDown() override {
    SetScreenshotPath("");
    CloseGraph();
    UseDisplay(nullptr);
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }
  void StartGraphics() {
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(GraphResult(), grOk);
  }
  // Compares the first 8 bytes with the PNG signature. A missing or shorter file makes the read
  // fail and gives false, so the answer also serves to show that no picture was written.
  bool ScreenshotIsAPng() const {
    std::ifstream file(path_, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    return file && std::string(signature, 8) == "\x89PNG\r\n\x1a\n";
  }

  OffscreenDisplay display_;
  std::string dir_, path_;
};

// A stop in graphics mode must present the last drawing, save the picture and hold the display
// once, so that the user can still see the result before the shutdown.
TEST_F(FinishPlatformTest, AStopInGraphicsModeShowsTakesAPictureAndHolds) {
  StartGraphics();
  PutPixel(5, 5, 12);
  FinishPlatform(RunEnd::kStopped);
  EXPECT_EQ(display_.PresentCount(), 1);
  EXPECT_TRUE(ScreenshotIsAPng());
  EXPECT_EQ(display_.HoldCount(), 1);
  EXPECT_TRUE(display_.IsShutDown());
}

// After a break the picture is still saved, but the program must not wait on the display.
TEST_F(FinishPlatformTest, ABreakInGraphicsModeTakesAPictureButDoesNotHold) {
  StartGraphics();
  FinishPlatform(RunEnd::kBreak);
  EXPECT_TRUE(ScreenshotIsAPng());
  EXPECT_EQ(display_.HoldCount(), 0);
  EXPECT_TRUE(display_.IsShutDown());
}

// Graphics mode alone is not enough: a completed run neither holds nor saves a picture even there.
// In text mode no kind of end does.
TEST_F(FinishPlatformTest, AnyOtherEndOnlyShutsDown) {
  struct Case {
    bool graphics;
    RunEnd end;
  };
  for (const Case c : {Case{true, RunEnd::kComplete}, Case{false, RunEnd::kStopped},
                       Case{false, RunEnd::kBreak}, Case{false, RunEnd::kComplete}}) {
    OffscreenDisplay display;
    UseDisplay(&display);
    if (c.graphics) StartGraphics();
    FinishPlatform(c.end);
    EXPECT_EQ(display.HoldCount(), 0);
    EXPECT_TRUE(display.IsShutDown());
    EXPECT_FALSE(ScreenshotIsAPng());
    // Leaves graphics mode so that the text-mode cases that follow really start in text mode.
    CloseGraph();
    std::remove(path_.c_str());
  }
  // The cases' displays are gone, and TearDown still calls CloseGraph, so the fixture's display is
  // put back first.
  UseDisplay(&display_);
}

}  // namespace
