// Asking the Windows console what it shows, as a terminal is asked
// (terminal_answers.h): the questions go out as text, the answers come back
// among the console's key events.  A console that takes escape sequences
// (Windows Terminal, the console of Windows 11; wine's on a Unix terminal
// passes them on) answers; an older one answers nothing, and the wait ends
// at its deadline.
//
//   TerminalGrid grid = ReadConsoleGrid(out);
//   TerminalAnswers answers;
//   std::string typed = AskConsole(in, out, {.area = true}, kAnswerWaitMs, answers);
//
// Needs output with ENABLE_VIRTUAL_TERMINAL_PROCESSING on; the input's mode
// is set for the wait and put back.  Failures read as no answer.
#pragma once

#include <windows.h>

#include <string>

#include "platform/terminal/terminal_answers.h"

// The console window's text grid (its visible part, not the buffer behind
// it); pixels are never told (0).  All 0 when out is no console.
TerminalGrid ReadConsoleGrid(HANDLE out);

// Writes the questions to out and reads in's key events until the device
// attributes are answered, a break comes, or timeoutMs has passed (an answer
// begun by then is read to its end within kAnswerGraceMs).  Returns the keys
// typed meanwhile, as a terminal's bytes (UTF-8, escape sequences).
std::string AskConsole(HANDLE in, HANDLE out, TerminalQuestions questions, int timeoutMs,
                       TerminalAnswers& answers);

// The bytes a key event stands for: its character as UTF-8, after an ESC
// when Alt is held (wine's console gives the ESC of an answer that way);
// nothing for a release or a key without a character.  high keeps the first
// half of a character beyond 16 bits until its second half comes.
std::string ConsoleEventBytes(const KEY_EVENT_RECORD& record, wchar_t& high);
