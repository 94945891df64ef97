// The break flag: a Ctrl-Break (Ctrl-C, a closed window) waiting to be seen.
//
// Whoever notices a break raises it: the SIGINT handler, a display that sees
// its window close.  The console sees it at its next statement or key wait,
// echoes "^C" and ends the run.  RequestBreak is safe in a signal handler.
//
// A raised break also makes BreakFd readable, so a wait that polls it with
// its own descriptor (WaitUntilReady, break_wait.h) ends at once however
// shortly before the wait the break came: nothing is lost in a
// check-then-wait gap.  The flag stays raised until it is seen; nothing
// clears it at the start of a run, so a break that comes while the program
// starts stops the first statement.
//
//   PrepareBreak();               // once, before the SIGINT handler is set
//   RequestBreak();               // from a handler or a display
//   if (BreakPending()) ...       // at the next console statement
//   ClearBreak();                 // the break has been seen
#pragma once

void RequestBreak();
bool BreakPending();
void ClearBreak();

// Opens the descriptor behind BreakFd (above the standard three).  Called
// from the first BreakFd too; a handler that runs before it raises the flag
// only.
void PrepareBreak();
// Readable while a break is pending; -1 if it could not be opened.
int BreakFd();
