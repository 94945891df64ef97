// Text mode of the window display: the terminal the program was started
// from, on standard input and output.
#pragma once

#include <string_view>

#include "platform/display.h"

// Code page 866 text as UTF-8 on standard output.  Returns 0 or an errno value.
int WriteCp866ToStdout(std::string_view cp866);

// One line of standard input without its end (a CR before the LF is dropped),
// UTF-8 taken to code page 866 ('?' for what it lacks), at most capacity
// bytes kept.  False at the end of input; length holds what came before it.
bool ReadStdinLine(char* buffer, int capacity, int& length);

bool StdinReady();        // a byte, or the end of input, waits
KeyEvent ReadStdinKey();  // one byte as a character; kEnd at the end of input
