// Graphics start-up and shut-down.
//
//   ResetPlot();         // the default DriverPath, seed 0
//   InitPlotting();      // once, at program start: seed, console on the graphics screen
//   OpenGraphics();      // returns only with graphics mode on
//   ... draw, hold the dialog ...
//   CloseGraphics();
#pragma once

#include "numeric/short_text.h"

// The directory handed to the graphics library; an answer to the path
// prompt replaces it for the rest of the run.  Starts as "e:\zr\bgi".
extern ShortText DriverPath;

// Seeds the generator from the time of day (low word hour * 256 + minute,
// high word second * 256 + hundredths) and clears the direct-video flag, so
// console text is drawn on the graphics screen too.
void InitPlotting();

// Starts graphics mode with DriverPath, detecting the adapter afresh on each
// attempt.  While that fails it writes "Graphics error:" with the library's
// message, asks for another directory and reads it into DriverPath.  A
// console error or Ctrl-Break stops the run; so does the end of the input
// (kEndOfInput), since no other answer can ever come.
void OpenGraphics();

void CloseGraphics();

// The plot layer's start-up state, for a new run in the same process:
// DriverPath back to its default, the generator's seed 0.
void ResetPlot();
