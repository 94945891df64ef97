// The console's line reading: the line editor over the keys, or a whole line
// from a display that takes lines (a pipe).  ConsoleReadLine (below) is its
// entry.  The key codes are key_codes.h's.
//
// Keys of the editor:
//   printable (32-255 but 127)    added and echoed, up to the line's limit
//   Backspace (8), Ctrl-S (19)    erase one: BS, blank, BS
//   Esc (27), Del (127 or the
//     extended key 83), Ctrl-A (1) erase all
//   Ctrl-D (4), Ctrl-F (6)        bring back one or all further characters of
//                                 the previous line
//   Enter (13)                    CR LF echoed; the line ends
//   end of input                  CR LF echoed after a line begun, as Enter
//                                 would (nothing when none was); the line ends
//                                 with ended set, and so does every later read
//   a failed read                 the run-time error of its errno (os_error.h)
//   Ctrl-Break                    "^C" CR LF; kBreak
// Other control characters and extended keys are ignored.
#pragma once

// Reads one typed line (without its line end) into buffer, at most
// min(capacity, kMaxLineLength) characters.  The line editor echoes it and
// ends it with CR LF; a line taken from a pipe is echoed the same way, also
// when the input ended in it; when the input ends before any character of a
// line, nothing is echoed.  ended is true when the input ended before a line
// end: the characters read so far are returned, and every later read returns
// nothing with ended set.  A read that fails returns its run-time error.
int ConsoleReadLine(char* buffer, int capacity, int& length, bool& ended);
