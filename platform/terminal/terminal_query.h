// What a terminal can show, asked of a POSIX terminal itself (the
// questions and answers are terminal_answers.h's).  The answers come back
// on the terminal's input, late over a network, so asking waits a bounded
// time and never more.
//
//   TerminalGrid grid = ReadTerminalGrid(1);
//   TerminalAnswers answers;
//   std::string typed = AskTerminal(0, 1, {.protocols = true}, kAnswerWaitMs, answers);
#pragma once

#include <string>

#include "platform/terminal/terminal_answers.h"

// The kernel's idea of the terminal's size (TIOCGWINSZ); all 0 when fd is
// no terminal.
TerminalGrid ReadTerminalGrid(int fd);

// Writes the questions to out (ending with the device attributes, which
// every terminal answers) and reads in until those are answered, a Ctrl-C
// is typed (raw mode: it comes as a byte, kept among the keys) or the break
// flag is raised, or timeoutMs has passed; an answer begun by then is read
// to its end within kAnswerGraceMs.  in must be in raw mode.  Returns the
// keys typed meanwhile, for the keyboard.
std::string AskTerminal(int in, int out, TerminalQuestions questions, int timeoutMs,
                        TerminalAnswers& answers);
