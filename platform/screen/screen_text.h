// The graphics text on the screen, kept beside its pixels, so that a display
// that draws the screen with a terminal's characters can write the text as
// text.  Each run keeps the pixels it painted and what they were before: a
// reader tells from them whether the run still shows (nothing drew over it)
// and what lies under it.
//
//   OutTextXY(10, 10, "3.532");  // records the run
//   for (const TextRun& run : ScreenTextRuns()) ...
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/framebuffer.h"

struct TextRun {
  PixelRect box;     // the run's extent on the screen
  std::string text;  // code page 866
  std::uint8_t colour = 0;
  std::vector<std::uint32_t> pixels;  // y * kScreenWidth + x of each pixel it painted
  std::vector<std::uint8_t> under;    // each of them before
};

// The runs in the order drawn.  At most kMaxTextRuns: the oldest go first.
constexpr std::size_t kMaxTextRuns = 256;
const std::vector<TextRun>& ScreenTextRuns();

// Recording a run: the screen's rows [firstRow, endRow) are noted before it
// is drawn, and the pixels within changed that differ afterwards are the
// run's (a run that changed pixels outside those rows is not kept).  A run
// drawn again over the same pixels with the same text (a blinking prompt)
// takes the earlier one's place and keeps what lay under it.
void BeginTextRun(int firstRow, int endRow);
void EndTextRun(const PixelRect& changed, std::string_view text, std::uint8_t colour);

// No runs: the screen was cleared.
void ClearScreenText();
