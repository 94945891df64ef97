// Display: what shows the screen to a person and brings their keys.
//
// This is the seam between the program and the person: the screen, the
// console and the keyboard (the layers above) talk only to this interface
// and never know which display they have.  The peers that implement it live
// above them:
//   OffscreenDisplay - tests: scripted keys, a manual clock, no window
//                      (platform/display/);
//   TerminalDisplay  - standard input and output, the screen as text or a
//                      picture (platform/terminal/);
//   WindowDisplay    - an SDL2 window showing the screen, scaled (window/);
//   CanvasDisplay    - the web page's canvas (web/);
//   ConsoleDisplay   - on Windows, the console or the standard handles
//                      (platform/windows/console/);
//   GdiWindowDisplay - on Windows, a Win32 window painted with GDI
//                      (window/windows/).
//
//   OffscreenDisplay display;
//   UseDisplay(&display);
//   ... run ...
//   UseDisplay(nullptr);
#pragma once

#include <string_view>

#include "platform/base/clock.h"
#include "platform/base/framebuffer.h"
#include "platform/base/key_codes.h"

class Display {
 public:
  virtual ~Display() = default;

  // Console text in code page 866.  inGraphics says whether graphics mode is
  // on (the text is then also painted on the screen by the console).  Returns
  // 0 or an errno value.
  virtual int WriteText(std::string_view cp866, bool inGraphics) = 0;
  // The stop's report line with its CR LF, once, to standard output.
  virtual void WriteReport(std::string_view cp866) = 0;

  // Graphics mode: returns a graphics result code (grOk, or why it failed).
  virtual int OpenGraphics() = 0;
  virtual void CloseGraphics() = 0;
  // The screen changed within dirty; show it before the next wait.
  virtual void Present(const Framebuffer& screen, const PixelRect& dirty) = 0;

  // Input.  A display whose input comes as whole lines (a pipe) returns true
  // from TakesLines; the console then reads with ReadLine and echoes it,
  // otherwise it edits a line from ReadKey.
  virtual bool TakesLines() = 0;
  // A line without its end, its first capacity characters kept and the rest
  // dropped; false at the end of input (text may hold what came before it).
  virtual bool ReadLine(char* buffer, int capacity, int& length) = 0;
  virtual bool KeyPressed() = 0;
  virtual KeyEvent ReadKey() = 0;
  // After ReadLine's false or ReadKey's kEnd: the errno of the read that
  // failed, or 0 when the input simply ended.
  virtual int ReadError() { return 0; }
  // The next read takes input the display already holds, without waiting
  // (false when it cannot tell).  The screen need not be shown before it.
  virtual bool InputAtHand() { return false; }
  virtual void Delay(unsigned milliseconds) = 0;
  virtual TimeOfDay Now() = 0;

  // The program waits for a key with this prompt blinking on the graphics
  // screen.  A display that keeps the screen out of sight shows the prompt
  // its own way (the terminal as a line); one that shows the screen does
  // nothing.
  virtual void ShowKeyPrompt(std::string_view cp866) { (void)cp866; }

  // After a stop in graphics mode: keep the report visible until a key or
  // the window's closing (a window does; others return at once).
  virtual void HoldAfterStop() {}
  // The run is over: give back the terminal, close the window.
  virtual void Shutdown() {}
};

// The display in use.  With none set, a display that shows nothing: text is
// dropped, graphics mode keeps the screen in memory, the input has ended.
void UseDisplay(Display* display);
Display& CurrentDisplay();
