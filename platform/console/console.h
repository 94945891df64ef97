// The console: text written at a cursor on the screen, and the keyboard.
//
// Text is code page 866 bytes written at the cursor.  In text mode it goes to
// the terminal; while graphics is on and DirectVideo is false each character
// is painted into an 8 x 16 cell of the graphics screen (80 columns, 25 rows,
// glyph in colour 7 on black), and the terminal display keeps a copy on
// standard output.  CR, LF and BS move the cursor, a character after column
// 79 wraps to the next row and a line end on the 25th row scrolls up.
//
// Every console statement returns an I/O result: 0, kBreak after
// Ctrl-Break (the console has already written "^C" and a line end), or a
// run-time error code.  Reading lines is the line editor's (line_editor.h).
//
//   int rc = ConsoleWrite("text\r\n");
#pragma once

#include <string_view>

#include "platform/base/break_flag.h"
#include "platform/console/console_size.h"

int ConsoleWrite(std::string_view cp866);

// Cursor cell, 0-based.
int ConsoleColumn();
int ConsoleRow();
// Cursor to the top-left cell: graphics mode has just started (InitGraph;
// the session sets it as the screen's start hook).
void ConsoleHome();
// The character last painted in a cell of the graphics screen since graphics
// mode started; 0 for none.  Scrolls with the text.
std::uint8_t ConsolePainted(int cellRow, int cellColumn);

// False routes console text through the character services, so it shows on
// the graphics screen.
void SetDirectVideo(bool on);
bool DirectVideo();

// The stop's report line (CR LF is added when it lacks one): painted like
// console text when graphics is on, and written once to standard output
// (also in graphics mode).
void WriteStopReport(std::string_view cp866Line);

// A Ctrl-Break seen outside a console statement (a window closed, SIGINT)
// waits in the break flag (break_flag.h) for the next console statement or
// key wait.  Then it is seen: "^C" and CR LF at the cursor, and no longer
// pending.
void EchoBreak();
