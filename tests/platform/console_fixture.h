// The console on the off-screen screen in graphics mode, with the console
// text drawn there (DirectVideo off), and ways to look at its cells.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/display.h"
#include "platform/base/framebuffer.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/console/line_editor.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/fonts.h"
#include "platform/screen/graph.h"

class ConsoleTest : public ::testing::Test {
 protected:
  // Marks the screen outside what the console paints.
  static constexpr std::uint8_t kBackdrop = 4;

  void SetUp() override {
    UseDisplay(&display_);
    ResetConsole();
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
    SetDirectVideo(false);
    std::memset(Screen().pixels, kBackdrop, sizeof Screen().pixels);
    TakeDirtyRect();
  }
  void TearDown() override {
    CloseGraph();
    ResetConsole();
    UseDisplay(nullptr);
  }

  // Every pixel of the cell: the glyph of c in colour 7, the rest black.
  static ::testing::AssertionResult CellShows(int column, int row, std::uint8_t c) {
    const std::uint8_t* glyph = ConsoleGlyph(c);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int want = (glyph[y] & (0x80 >> x)) != 0 ? 7 : 0;
        const int got = Screen().pixels[row * 16 + y][column * 8 + x];
        if (got != want) {
          return ::testing::AssertionFailure()
                 << "cell (" << column << "," << row << ") pixel (" << x << "," << y << ") is "
                 << got << ", not " << want << " of glyph " << int{c};
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  static ::testing::AssertionResult CellUntouched(int column, int row) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (Screen().pixels[row * 16 + y][column * 8 + x] != kBackdrop) {
          return ::testing::AssertionFailure() << "cell (" << column << "," << row
                                               << ") was painted at (" << x << "," << y << ")";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  OffscreenDisplay display_;
};
