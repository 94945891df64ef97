// The console: the screen-and-keyboard unit's text device.
//
// Text is code page 866 bytes written at the cursor.  In text mode it goes to
// the terminal; while graphics is on and DirectVideo is false each character
// is painted into an 8 x 16 cell of the graphics screen (80 columns, 25 rows,
// glyph in colour 7 on black), and the terminal display keeps a copy on
// standard output.  CR, LF, BS, wrap after column 79 and scrolling on the
// 25th row work as on the old teletype.
//
// Every console statement returns an I/O result: 0, kConsoleBreak after
// Ctrl-Break (the console has already written "^C" and a line end), or a
// run-time error code.
//
//   int rc = ConsoleWrite("text\r\n");
//   char line[128]; int length; bool ended;
//   rc = ConsoleReadLine(line, sizeof line, length, ended);
#pragma once

#include <string_view>

constexpr int kConsoleBreak = 255;
constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;
constexpr int kMaxLineLength = 126;  // the line editor keeps at most this many

int ConsoleWrite(std::string_view cp866);

// Reads one typed line (without its line end) into buffer, at most
// min(capacity, kMaxLineLength) characters.  The line editor echoes it and
// ends it with CR LF; a line taken whole from a pipe is echoed the same way.
// ended is true when the input ended before a line end: the characters read
// so far are returned, and every later read returns nothing with ended set.
int ConsoleReadLine(char* buffer, int capacity, int& length, bool& ended);

// Cursor cell, 0-based.
int ConsoleColumn();
int ConsoleRow();
// Cursor to the top-left cell: graphics mode has just started (InitGraph).
void ConsoleHome();
// Back to the start-up state, for a new run in the same process: cursor
// home, DirectVideo on, no break pending, no previous line, input not ended,
// no pending key.
void ResetConsole();

// False routes console text through the character services, so it shows on
// the graphics screen.
void SetDirectVideo(bool on);
bool DirectVideo();

// The stop's report line (CR LF is added when it lacks one): painted like
// console text when graphics is on, and written once to standard output
// (also in graphics mode).
void WriteStopReport(std::string_view cp866Line);

// A Ctrl-Break seen outside a console statement (a window closed, SIGINT)
// waits here for the next console statement or key wait.  RequestBreak is
// safe in a signal handler.
void RequestBreak();
bool BreakPending();
// The break is seen: "^C" and CR LF at the cursor, and no longer pending.
void EchoBreak();
