// The stop in plain words: after the report line (which stays as it is on
// the screen and standard output), one line on standard error that says in
// English what happened and what to do, ending with the exit code:
//
//   quorvan: the answer is not a number (use a point for decimals): 106
//   quorvan: cannot create quorvan.log in /some/dir: permission denied: 5
#pragma once

#include <string>

#include "platform/console/code_pages.h"

// The line for a run that ended with exitCode, with its line end; empty for
// a complete run, for the break (its "^C" says it) and for a code that is
// not a run-time error's.
std::string StopWords(int exitCode);

// Writes StopWords(exitCode) to standard error, in the given set (an
// answer quoted there shows as the terminal shows the dialog).
void TellStop(int exitCode, Charset charset = Charset::kUtf8);
