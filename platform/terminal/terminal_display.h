// TerminalDisplay: standard input and output.  The graphics screen is kept
// off screen; console text and the stop's report are written to standard
// output in the output's character set (UTF-8 unless told), in both modes.
//
// Input from a pipe or file comes as whole lines (TakesLines), read in the
// input's character set; of a line longer than the caller keeps only what is kept is held,
// the rest is read and dropped.  A read that fails (a closed or unreadable
// standard input) ends the input with its errno (ReadError); on a terminal
// EIO is its hangup, the plain end.  Every wait polls the break flag's
// descriptor too, so a break never waits for the next key.  Input from a terminal is read key by
// key in raw mode, set up at the first key wait and given back by Shutdown; the program's signal
// handlers and exit give it back too, through RestoreTerminal.  The display
// itself changes no process-wide state: SIGINT (the break) and SIGPIPE
// (ignored) are the program's, set once at its start.  Typed characters (UTF-8 or
// an 8-bit set) become code page 866 ('?' for what it lacks); Ctrl-C is Ctrl-Break; the terminal's
// suspend and quit characters stop or end the job as the terminal would; its erase key is
// Backspace; Enter is 13; escape sequences become extended keys with their
// classic second codes (Del 83, arrows 72/80/75/77, Home 71, End 79, F1-F10
// 59-68...); an unknown sequence is an extended key with code 0; a lone Esc
// is 27.
//
// Where the terminal shows pictures (sixel, kitty, or iTerm2's inline images
// when asked for), or else has room for the
// screen in its character cells (whose symbols only UTF-8 has: in another
// set only when forced), and both standard input and output are that
// terminal, the screen is shown instead while graphics mode is on
// (terminal_display_picture.cpp), and the console's text is not written a
// second time.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/display.h"
#include "platform/console/code_pages.h"
#include "platform/screen/graph_types.h"
#include "platform/terminal/terminal_cells.h"
#include "platform/terminal/terminal_picture.h"

// Pictures of the screen: never, where the terminal says it can (else in
// character cells, where it says it shows no pictures), or by one way
// without asking.
enum class TerminalPictures { kNever, kAsk, kSixel, kKitty, kIterm, kCells };

// The character sets of what is written and of what is read: the
// terminal's own where it is one, UTF-8 for a pipe or file unless asked.
struct TerminalCharsets {
  Charset output = Charset::kUtf8;
  Charset input = Charset::kUtf8;
};

// Gives the terminal its own mode back if raw mode is on.  Safe in a signal
// handler.
void RestoreTerminal();
// Around a stop of the process (SIGTSTP, then SIGCONT): the terminal gets
// its own mode back while the program is stopped; on continuing raw mode is
// taken again (a shell may have changed the mode meanwhile) and the line
// being typed is shown again at the next key wait.  Safe in a signal handler.
void SuspendTerminal();
void ResumeTerminal();

class TerminalDisplay final : public Display {
 public:
  // graphicsResult is what OpenGraphics answers: grNotDetected makes a
  // terminal that stands in for a window which could not be made.
  explicit TerminalDisplay(int inputFd = 0, int outputFd = 1, int graphicsResult = grOk,
                           TerminalPictures pictures = TerminalPictures::kNever,
                           TerminalCharsets charsets = {});
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  int WriteText(std::string_view cp866, bool inGraphics) override;
  void WriteReport(std::string_view cp866) override;
  int OpenGraphics() override;
  void CloseGraphics() override { EndPictures(); }
  void Present(const Framebuffer& screen, const PixelRect& dirty) override;
  bool TakesLines() override { return !IsTerminal(); }
  bool ReadLine(char* buffer, int capacity, int& length) override;
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  int ReadError() override { return readError_; }
  bool InputAtHand() override {
    return pushedBack_ >= 0 || pos_ < end_ || !ahead_.empty() || ended_;
  }
  void Delay(unsigned milliseconds) override;
  TimeOfDay Now() override;
  void ShowKeyPrompt(std::string_view cp866) override;
  void Shutdown() override;

 private:
  // NextByte's answers besides a byte.
  static constexpr int kTimedOut = -1;
  static constexpr int kInputEnded = -2;
  static constexpr int kInterrupted = -3;  // Ctrl-Break while waiting
  // The bytes of one key arrive together; a lone Esc is told from the start
  // of a sequence by the pause after it.
  static constexpr int kSequenceTimeoutMs = 50;
  class SequenceBytes;

  // Of a line the caller keeps at most capacity characters; UTF-8 takes at
  // most 4 bytes for each, and one more tells a line end's CR from a kept one.
  static constexpr int kMaxUtf8PerChar = 4;
  // The line being typed is remembered for the redraw up to this length.
  static constexpr std::size_t kMaxRedrawLength = 1024;

  bool IsTerminal();
  void EnterRawMode();
  int WriteAll(std::string_view bytes);
  std::string Shown(std::string_view cp866) const {
    return Cp866ToCharset(cp866, charsets_.output);
  }
  // While the terminal takes no output: its input read aside, a Ctrl-C
  // raising the break.  False when the write is to be given up.
  bool WaitToWrite(int fd);
  // The terminal's suspend or quit character typed: the signal it stands
  // for, sent as the terminal would have sent it.
  void SignalAsTheTerminal(int signal);
  int NextByte(int timeoutMs);  // timeoutMs < 0: wait as long as it takes
  // terminal_display_picture.cpp
  void StartPictures();
  void StartCells(const TerminalGrid& grid);
  bool ShowsScreen() const { return picture_ || cells_; }
  void RedrawIfResized();
  void EndPictures();
  void KeepTyped(const std::string& bytes);
  void OpenPictureOutput();
  bool WritePicture(const std::function<std::string()>& make);
  bool FillBuffer(int timeoutMs, int& result);
  void Track(std::string_view cp866);  // the terminal's current line, for the redraw
  void RedrawIfResumed();

  int in_;
  int out_;
  int graphicsResult_;
  int terminal_ = -1;  // unknown until asked
  bool rawTried_ = false;
  int eraseChar_ = 127;
  int suspendChar_ = -1, quitChar_ = -1;  // -1: none (the terminal's own mode had no ISIG)

  unsigned char buffer_[4096];
  int pos_ = 0;
  int end_ = 0;
  bool ended_ = false;
  int readError_ = 0;
  int pushedBack_ = -1;
  std::string ahead_;  // read while a write waited, before anything read later

  // The terminal opened again for writing without blocking, while pictures
  // may be written (-1: not open): a terminal that stops reading never
  // holds a break.  stalled_: a write was given up for a break; from then
  // on what the terminal does not take at once is dropped.
  int pictureOut_ = -1;
  bool stalled_ = false;

  TerminalPictures pictures_;
  TerminalCharsets charsets_;
  bool picturesAsked_ = false;
  std::optional<TerminalPicture> picture_;  // while it is shown
  std::optional<TerminalCells> cells_;      // or the screen in cells
  int sixelWidth_ = 0, sixelHeight_ = 0;    // the terminal's largest sixel image
  std::string typedLine_;                   // code page 866 cells since the last line end
  std::size_t column_ = 0;
};
