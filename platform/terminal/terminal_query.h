// What a terminal can show, asked of the terminal itself: sixel (in its
// device attributes), the kitty graphics protocol (its graphics query) and
// its size in pixels.  The answers come back on the terminal's input, late
// over a network, so asking waits a bounded time and never more.
//
//   TerminalGrid grid = ReadTerminalGrid(1);
//   TerminalAnswers answers;
//   std::string typed = AskTerminal(0, 1, {.protocols = true}, kAnswerWaitMs, answers);
#pragma once

#include <string>
#include <string_view>

// The longest wait for the answers.  Every terminal answers the device
// attributes, which end the wait at once, so only a terminal that answers
// nothing waits this long; a link across a continent or a mobile network
// takes several hundred milliseconds.
constexpr int kAnswerWaitMs = 2000;
// An answer that has begun by the end of the wait is read to its end for at
// most this long more, so that its rest never arrives as typed keys.
constexpr int kAnswerGraceMs = 1000;

// The text grid and, where the terminal tells it, its pixels (0: not told).
struct TerminalGrid {
  int columns = 0, rows = 0;
  int pixelWidth = 0, pixelHeight = 0;
};

// The kernel's idea of the terminal's size (TIOCGWINSZ); all 0 when fd is
// no terminal.
TerminalGrid ReadTerminalGrid(int fd);

struct TerminalQuestions {
  bool protocols = false;   // sixel and kitty
  bool sixelLimit = false;  // the largest sixel image
  bool area = false;        // the text area's size in pixels
};

struct TerminalAnswers {
  bool attributes = false;  // the device attributes came: every answer is in
  bool sixel = false;
  bool kitty = false;
  int areaWidth = 0, areaHeight = 0;    // pixels; 0: not told
  int sixelWidth = 0, sixelHeight = 0;  // the largest sixel image; 0: not told
};

// Takes the answers out of what the terminal sent and gives back the rest:
// keys typed meanwhile.  An escape sequence that is no answer is dropped; a
// NUL inside a control sequence is ignored.
// An answer cut off at the end of bytes is left for the next call: the
// returned keys then stop before it, and unread says where it starts.
std::string TakeAnswers(std::string_view bytes, TerminalAnswers& answers, std::size_t& unread);

// Writes the questions to out (ending with the device attributes, which
// every terminal answers) and reads in until those are answered, a Ctrl-C
// is typed (raw mode: it comes as a byte, kept among the keys) or the break
// flag is raised, or timeoutMs has passed; an answer begun by then is read
// to its end within kAnswerGraceMs.  in must be in raw mode.  Returns the
// keys typed meanwhile, for the keyboard.
std::string AskTerminal(int in, int out, TerminalQuestions questions, int timeoutMs,
                        TerminalAnswers& answers);
