// The terminal's size changed: noted by the program's SIGWINCH handler,
// taken by a display that redraws.
#pragma once

// Safe in a signal handler.
void NoteTerminalResize();
// True once after each change.
bool TakeTerminalResize();
