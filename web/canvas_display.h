// CanvasDisplay: the screen in the page's canvas and the page's keys.
//
// The display only hands things to the page's scripts (canvas.js, keys.js,
// run_files.js); they keep the canvas, the key queue and the run's files.
// A wait (a key, a pause) gives the browser back through Asyncify, so the
// page draws, takes keys and uses no CPU meanwhile.
#pragma once

#include "platform/base/display.h"

class CanvasDisplay final : public Display {
 public:
  // Text outside graphics mode and the report line go to the page's text
  // area below the canvas (the page has no terminal); all console text goes
  // to the page's transcript for screen readers too.
  int WriteText(std::string_view cp866, bool inGraphics) override;
  void WriteReport(std::string_view cp866) override;

  int OpenGraphics() override;
  void CloseGraphics() override {}  // the last picture stays in the canvas
  void Present(const Framebuffer& screen, const PixelRect& dirty) override;

  bool TakesLines() override { return false; }
  bool ReadLine(char*, int, int& length) override {
    length = 0;
    return false;
  }
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  void Delay(unsigned milliseconds) override;
  TimeOfDay Now() override;
  // The exit prompt comes after the run log is closed: the page offers the
  // log, and the transcript says the prompt.
  void ShowKeyPrompt(std::string_view cp866) override;
  // The report stays in the canvas after the run; nothing to hold.
  void HoldAfterStop() override {}
};
