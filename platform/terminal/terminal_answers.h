// What a terminal tells of itself when asked: sixel (in its device
// attributes), the kitty graphics protocol (its graphics query), its text
// area in pixels and the largest sixel image.  The questions and the
// reading of the answers, apart from how the bytes travel: the terminal
// display asks over a POSIX terminal (terminal_query.h), the Windows
// console display over the console's handles.
//
//   AnswerCollector collector;
//   write(out, QuestionsText({.protocols = true}));
//   while (!collector.Done() && /* before the deadline */)
//     collector.Take(/* bytes read from the terminal */);
//   std::string typed = collector.Finish();   // keys typed meanwhile
//   if (collector.answers.sixel) ...
//
// Nothing here fails: bytes that are no answer are keys, an answer that
// never ends is dropped at the end.
#pragma once

#include <cstddef>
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

// The questions in one string, the device attributes last: terminals answer
// in order, and all of them answer that one, so its answer closes the wait.
std::string QuestionsText(TerminalQuestions questions);

// Takes the answers out of what the terminal sent and gives back the rest:
// keys typed meanwhile.  An escape sequence that is no answer is dropped; a
// NUL inside a control sequence is ignored.
// An answer cut off at the end of bytes is left for the next call: the
// returned keys then stop before it, and unread says where it starts.
std::string TakeAnswers(std::string_view bytes, TerminalAnswers& answers, std::size_t& unread);

// The answers and the typed keys out of the bytes as they arrive, in pieces
// of any size.
class AnswerCollector {
 public:
  TerminalAnswers answers;

  void Take(std::string_view bytes);
  // The device attributes came, or Ctrl-C was typed (raw input: a byte).
  bool Done() const;
  // An answer has begun and not ended: worth a wait past the deadline.
  bool Begun() const { return !pending_.empty(); }
  // The keys typed meanwhile.  A lone ESC left is the Esc key; anything
  // longer is an answer that never ended, and no key.  A string still
  // coming keeps its opening, so that the key reader skips the rest of it
  // as it comes.
  std::string Finish();

 private:
  std::string keys_;
  std::string pending_;  // an answer begun, not yet ended
};
