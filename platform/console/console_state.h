// The console layer's state: the teletype's cursor and DirectVideo, the line
// editor's previous line and end of input, the keyboard's pending second
// code, the first failure of a console stream.  ResetConsole (console_reset.h) puts it back by
// assignment.
#pragma once

#include <cstdint>

#include "platform/console/console_size.h"
#include "platform/console/console_fault.h"

struct ConsoleState {
  int column = 0;  // the cursor's cell, 0-based
  int row = 0;
  bool directVideo = true;
  int previousLength = 0;  // of the last line read, for Ctrl-D and Ctrl-F
  bool inputEnded = false;
  int pendingSecond = -1;  // second code of an extended key, for the next ReadKey
  ConsoleFault fault;      // the first failure of standard input or output
  // What each cell was last painted with (0: nothing since graphics started),
  // for a display that writes the screen's text as text.
  std::uint8_t painted[kConsoleRows][kConsoleColumns] = {};
};

ConsoleState& Console();
