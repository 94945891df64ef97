// The break flag: a Ctrl-Break (Ctrl-C, a closed window) waiting to be seen.
//
// Whoever notices a break raises it: the SIGINT handler, a display that sees
// its window close.  The console sees it at its next statement or key wait,
// echoes "^C" and ends the run.  RequestBreak is safe in a signal handler.
//
//   RequestBreak();               // from a handler or a display
//   if (BreakPending()) ...       // at the next console statement
//   ClearBreak();                 // the break has been seen
#pragma once

void RequestBreak();
bool BreakPending();
void ClearBreak();
