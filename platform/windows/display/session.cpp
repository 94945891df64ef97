// The platform's start and end on Windows: a window, or the console display
// (a console or piped standard handles).  The settings are read and checked
// as on Linux (platform/display/session_options.cpp).
#include "platform/display/session.h"

#include <windows.h>

#include <cstdio>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/screen/graph.h"
#include "platform/screen/screenshot.h"
#include "platform/windows/console/console_display.h"
#include "platform/windows/display/window_maker.h"

namespace {

WindowMaker windowMaker = nullptr;

bool StandardInputIsConsole() {
  DWORD mode;
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  return in != nullptr && in != INVALID_HANDLE_VALUE && GetConsoleMode(in, &mode);
}

}  // namespace

void SetWindowMaker(WindowMaker make) { windowMaker = make; }
WindowMaker CurrentWindowMaker() { return windowMaker; }

bool DisplayOffered(PlatformOptions::DisplayKind kind) {
  return kind == PlatformOptions::DisplayKind::kWindow ||
         kind == PlatformOptions::DisplayKind::kTerminal;
}

std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options) {
  using Kind = PlatformOptions::DisplayKind;
  if (options.display == Kind::kTerminal) return std::make_unique<ConsoleDisplay>();
  // Answers from a pipe or a file are a script's: a window would ignore
  // them and wait for keys.  A window only when asked for by name.
  if (options.display == Kind::kAuto && !StandardInputIsConsole()) {
    return std::make_unique<ConsoleDisplay>();
  }
  std::string why = "this build has no window display";
  if (windowMaker != nullptr) {
    if (std::unique_ptr<Display> window = windowMaker(why)) return window;
  }
  if (options.display == Kind::kAuto) return std::make_unique<ConsoleDisplay>();
  // Asked for and not to be had: the graphics start fails the way a missing
  // adapter does, so the run's own start-up loop reports it.
  std::fprintf(stderr, "quorvan: no window: %s\n", why.c_str());
  return std::make_unique<ConsoleDisplay>(grNotDetected);
}

Charset ErrorCharset(const PlatformOptions&) { return Charset::kUtf8; }
