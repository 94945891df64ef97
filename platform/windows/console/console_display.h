// ConsoleDisplay: the Windows peer of the terminal display, on the
// process's standard handles.  The graphics screen is kept off screen, or
// shown as a sixel picture where the console says it takes them (asked at
// the first start of graphics, as the terminal display asks: the console of
// Windows 11 and Windows Terminal answer); console text and the stop's
// report go to standard output as UTF-8 (or the set asked for), the same
// bytes as on Linux (WriteFile: no line-end translation).
//
// Input from a pipe or file comes as whole lines (TakesLines), read as
// UTF-8, a CR before the LF dropped; a read that fails ends the input with
// its errno (ReadError).  Input from a console is read key by key with
// ReadConsoleInputW: typed characters become code page 866 ('?' for what it
// lacks), Enter 13, Backspace 8, Esc 27, and the keys without a character
// become extended keys with their classic second codes (arrows 72/80/75/77,
// Home 71, End 79, Del 83, F1-F10 59-68...).  A console resized while the
// picture shows keeps the picture's scale.  Ctrl-C comes as the break
// through the console's control handler (run/windows/signals.cpp), which
// also ends any wait here.  The console's input mode and output code page
// are set at the first use and put back by Shutdown and RestoreConsole.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/base/display.h"
#include "platform/console/code_pages.h"
#include "platform/screen/graph_types.h"
#include "platform/terminal/terminal_picture.h"

// Pictures of the screen: never, where the console says it takes sixel, or
// sixel whatever it says.
enum class ConsolePictures { kNever, kAsk, kSixel };

// Gives the console its own input mode and output code page back, if they
// were changed.  Safe from the control handler's thread.
void RestoreConsole();

class ConsoleDisplay final : public Display {
 public:
  // graphicsResult is what OpenGraphics answers: grNotDetected makes a
  // console that stands in for a window which could not be made.
  // charset: what is written and what piped input is read in; a console
  // gets it as its output code page.
  explicit ConsoleDisplay(int graphicsResult = grOk,
                          ConsolePictures pictures = ConsolePictures::kNever,
                          Charset charset = Charset::kUtf8);
  ~ConsoleDisplay() override;
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

  int WriteText(std::string_view cp866, bool inGraphics) override;
  void WriteReport(std::string_view cp866) override;
  int OpenGraphics() override;
  void CloseGraphics() override { EndPicture(); }
  void Present(const Framebuffer& screen, const PixelRect& dirty) override;
  bool TakesLines() override { return !IsConsole(); }
  bool ReadLine(char* buffer, int capacity, int& length) override;
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  int ReadError() override { return readError_; }
  bool InputAtHand() override { return pos_ < end_ || ended_ || !typed_.empty(); }
  void Delay(unsigned milliseconds) override;
  TimeOfDay Now() override;
  void ShowKeyPrompt(std::string_view cp866) override;
  void Shutdown() override;
  // Takes the process's standard handles afresh, after they were changed
  // (LetOwnConsoleGo); none may be read from a pipe yet.
  void ReopenStandardHandles();

 private:
  static constexpr int kMaxUtf8PerChar = 4;

  bool IsConsole();
  void TakeConsole();
  void StartPicture();
  std::optional<TerminalPicture> PictureFor(const TerminalGrid& grid,
                                            const TerminalAnswers& answers) const;
  void EndPicture();
  void KeepTyped(const std::string& bytes);
  // Writes what make gives; a picture too large to make (its memory
  // refused) leaves the text display, on a cleared console.
  template <typename Make>
  void WritePicture(Make make);
  int WriteAll(const std::string& bytes);
  // Takes more of a piped input, waiting for it if asked; false at its
  // end, its failure, a break, or (not waiting) when none is at hand.
  bool FillBuffer(bool wait = true);
  class PipeReader;

  void* in_;
  void* out_;
  int graphicsResult_;
  ConsolePictures pictures_;
  Charset charset_;
  int console_ = -1;  // unknown until asked
  bool taken_ = false;

  bool pictureAsked_ = false;
  std::optional<TerminalPicture> picture_;  // while it is shown
  std::deque<KeyEvent> typed_;              // keys typed while the console answered

  PipeReader* reader_ = nullptr;  // started at the first read of a pipe or file
  std::string buffer_;            // bytes taken from the reader, read from pos_ up to end_
  int pos_ = 0;
  int end_ = 0;
  bool ended_ = false;
  int readError_ = 0;
};
