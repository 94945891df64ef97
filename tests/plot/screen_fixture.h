// The off-screen screen in graphics mode, and ways to look at its pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/base/display.h"
#include "platform/base/framebuffer.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "tests/platform/screen_probe.h"

// Gives each test a newly reset console on its own off-screen display, with graphics mode already
// on. The static helpers paint and read the one screen behind Screen(), so a picture to compare
// must be copied before the next drawing replaces it.
class ScreenTest : public ::testing::Test {
 protected:
  // If the assertion fails, googletest skips the test body but still runs TearDown.
  void SetUp() override {
    UseDisplay(&display_);
    ResetConsole();
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
  // The display is detached last, because it must not stay installed once display_ is destroyed.
  void TearDown() override {
    CloseGraph();
    ResetConsole();
    UseDisplay(nullptr);
  }

  static std::uint8_t Pixel(int x, int y) { return Screen().pixels[y][x]; }

  // Bar counts from the viewport's corner, so this covers the whole screen only under a
  // full-screen viewport.
  static void PaintScreen(std::uint16_t color) {
    SetFillStyle(SolidFill, color);
    Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  }

  // Compares the screen with a picture taken before; names the first few
  // pixels that differ.
  static ::testing::AssertionResult SameAsScreen(const Framebuffer& picture) {
    int differences = 0;
    std::string where;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (picture.pixels[y][x] == Screen().pixels[y][x]) continue;
        // The count runs on past eight, so the message still gives the full total.
        if (++differences <= 8) {
          where += " (" + std::to_string(x) + "," + std::to_string(y) +
                   "): " + std::to_string(picture.pixels[y][x]) + " not " +
                   std::to_string(Screen().pixels[y][x]);
        }
      }
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " pixels differ:" << where;
  }

  OffscreenDisplay display_;
};
