// ConsoleDisplay: the Windows peer of the terminal display, on the
// process's standard handles.  The graphics screen is kept off screen;
// console text and the stop's report go to standard output as UTF-8, the
// same bytes as on Linux (WriteFile: no line-end translation).
//
// Input from a pipe or file comes as whole lines (TakesLines), read as
// UTF-8, a CR before the LF dropped; a read that fails ends the input with
// its errno (ReadError).  Input from a console is read key by key with
// ReadConsoleInputW: typed characters become code page 866 ('?' for what it
// lacks), Enter 13, Backspace 8, Esc 27, and the keys without a character
// become extended keys with their classic second codes (arrows 72/80/75/77,
// Home 71, End 79, Del 83, F1-F10 59-68...).  Ctrl-C comes as the break
// through the console's control handler (run/windows/signals.cpp), which
// also ends any wait here.  The console's input mode and output code page
// are set at the first use and put back by Shutdown and RestoreConsole.
#pragma once

#include <string>

#include "platform/base/display.h"
#include "platform/screen/graph_types.h"

// Gives the console its own input mode and output code page back, if they
// were changed.  Safe from the control handler's thread.
void RestoreConsole();

class ConsoleDisplay final : public Display {
 public:
  // graphicsResult is what OpenGraphics answers: grNotDetected makes a
  // console that stands in for a window which could not be made.
  explicit ConsoleDisplay(int graphicsResult = grOk);
  ~ConsoleDisplay() override;
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

  int WriteText(std::string_view cp866, bool inGraphics) override;
  void WriteReport(std::string_view cp866) override;
  int OpenGraphics() override { return graphicsResult_; }
  void CloseGraphics() override {}
  void Present(const Framebuffer&, const PixelRect&) override {}
  bool TakesLines() override { return !IsConsole(); }
  bool ReadLine(char* buffer, int capacity, int& length) override;
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  int ReadError() override { return readError_; }
  bool InputAtHand() override { return pos_ < end_ || ended_; }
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
  int WriteAll(const std::string& bytes);
  // Takes more of a piped input, waiting for it if asked; false at its
  // end, its failure, a break, or (not waiting) when none is at hand.
  bool FillBuffer(bool wait = true);
  class PipeReader;

  void* in_;
  void* out_;
  int graphicsResult_;
  int console_ = -1;  // unknown until asked
  bool taken_ = false;

  PipeReader* reader_ = nullptr;  // started at the first read of a pipe or file
  std::string buffer_;            // bytes taken from the reader, read from pos_ up to end_
  int pos_ = 0;
  int end_ = 0;
  bool ended_ = false;
  int readError_ = 0;
};
