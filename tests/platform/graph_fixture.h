// Graphics mode on a display that only says yes (or the codes it is told),
// and ways to read regions of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "platform/base/display.h"
#include "platform/base/framebuffer.h"
#include "platform/screen/graph.h"
#include "tests/platform/screen_probe.h"

// Stands in for the real display so that drawing can be tested by the pixels in memory alone:
// output is dropped, input reports its end, and only opening and closing graphics are counted. The
// fixture installs it and starts graphics mode before each test, then undoes both in reverse.
// Codes queued in failures are handed out one per opening, and such an opening is not counted. The
// helpers below compare and print changed rectangles for failure messages.
class GraphOnlyDisplay final : public Display {
 public:
  std::deque<int> failures;  // the next OpenGraphics calls return these
  int opened = 0, closed = 0;

  int WriteText(std::string_view, bool) override { return 0; }
  void WriteReport(std::string_view) override {}
  int OpenGraphics() override {
    if (!failures.empty()) {
      const int code = failures.front();
      failures.pop_front();
      return code;
    }
    ++opened;
    return grOk;
  }
  void CloseGraphics() override { ++closed; }
  void Present(const Framebuffer&, const PixelRect&) override {}
  bool TakesLines() override { return true; }
  bool ReadLine(char*, int, int&) override { return false; }
  bool KeyPressed() override { return true; }
  KeyEvent ReadKey() override { return KeyEvent{KeyEvent::kEnd, 0}; }
  void Delay(unsigned) override {}
  TimeOfDay Now() override { return TimeOfDay{0, 0, 0, 0}; }
};

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDisplay(&display_);
    Start();
  }
  void TearDown() override {
    // Must come before the display is taken away, since closing graphics calls it.
    CloseGraph();
    UseDisplay(nullptr);
  }

  static void Start() {
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    // Reading the result also resets it, so a test starts with grOk.
    ASSERT_EQ(GraphResult(), grOk);
  }

  GraphOnlyDisplay display_;
};

inline bool SameRect(const PixelRect& a, const PixelRect& b) {
  // Empty rectangles are equal whatever their corners hold.
  if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

inline std::string Describe(const PixelRect& r) {
  if (r.Empty()) return "empty";
  return "(" + std::to_string(r.x1) + "," + std::to_string(r.y1) + ")-(" + std::to_string(r.x2) +
         "," + std::to_string(r.y2) + ")";
}
