// The console layer's state: the teletype's cursor and DirectVideo, the line
// editor's previous line and end of input, the keyboard's pending second
// code.  ResetConsole (console_reset.h) puts it back by assignment.
#pragma once

struct ConsoleState {
  int column = 0;  // the cursor's cell, 0-based
  int row = 0;
  bool directVideo = true;
  int previousLength = 0;  // of the last line read, for Ctrl-D and Ctrl-F
  bool inputEnded = false;
  int pendingSecond = -1;  // second code of an extended key, for the next ReadKey
};

ConsoleState& Console();
