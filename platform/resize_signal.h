// The terminal's size changed (SIGWINCH), for a display that redraws.
#pragma once

// Catches SIGWINCH from now on, unless it is ignored.  Without SA_RESTART,
// so that a wait for a key returns and the display can redraw.
void WatchTerminalResize();
// True once after each change.
bool TakeTerminalResize();
