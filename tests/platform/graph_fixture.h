// Graphics mode on a display that only says yes (or the codes it is told),
// and ways to read regions of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"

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
    CloseGraph();
    UseDisplay(nullptr);
  }

  static void Start() {
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }

  // Screen rows y1..y2 of columns x1..x2: '.' for colour 0, else the colour
  // as a hexadecimal digit.
  static std::vector<std::string> Region(int x1, int y1, int x2, int y2) {
    std::vector<std::string> rows;
    for (int y = y1; y <= y2; ++y) {
      std::string row;
      for (int x = x1; x <= x2; ++x) row += ".123456789ABCDEF"[Screen().pixels[y][x]];
      rows.push_back(row);
    }
    return rows;
  }

  // The bounding box of the pixels that are not 0.
  static PixelRect InkBox() {
    PixelRect box;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (Screen().pixels[y][x] != 0) box.Include(x, y);
      }
    }
    return box;
  }

  static int InkCount() {
    int count = 0;
    for (const auto& row : Screen().pixels) {
      for (std::uint8_t pixel : row) count += pixel != 0;
    }
    return count;
  }

  static std::unique_ptr<Framebuffer> Snapshot() { return std::make_unique<Framebuffer>(Screen()); }

  // Back to the start-up state on a black screen, nothing pending.
  static void Clear() {
    SetViewPort(0, 0, kScreenWidth - 1, kScreenHeight - 1, true);
    SetFillStyle(SolidFill, 0);
    Bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    SetFillStyle(SolidFill, 15);
    SetColor(15);
    SetTextStyle(DefaultFont, HorizDir, 1);
    TakeDirtyRect();
    GraphResult();
  }

  GraphOnlyDisplay display_;
};

inline bool SameRect(const PixelRect& a, const PixelRect& b) {
  if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

inline std::string Describe(const PixelRect& r) {
  if (r.Empty()) return "empty";
  return "(" + std::to_string(r.x1) + "," + std::to_string(r.y1) + ")-(" + std::to_string(r.x2) +
         "," + std::to_string(r.y2) + ")";
}
