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
         kind == PlatformOptions::DisplayKind::kTerminal ||
         kind == PlatformOptions::DisplayKind::kSixel;
}

// The console takes UTF-8 and shows it in any code page: the set changes
// the bytes only where it is asked for.
std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options) {
  using Kind = PlatformOptions::DisplayKind;
  const Charset charset = options.charset.value_or(Charset::kUtf8);
  const auto console = [&](ConsolePictures pictures, int graphicsResult = grOk) {
    return std::make_unique<ConsoleDisplay>(graphicsResult, pictures, charset);
  };
  if (options.display == Kind::kTerminal) return console(ConsolePictures::kNever);
  if (options.display == Kind::kSixel) return console(ConsolePictures::kSixel);
  // Answers from a pipe or a file are a script's: a window would ignore
  // them and wait for keys.  A window only when asked for by name.
  if (options.display == Kind::kAuto && !StandardInputIsConsole()) {
    return console(ConsolePictures::kNever);
  }
  std::string why = "this build has no window display";
  if (windowMaker != nullptr) {
    if (std::unique_ptr<Display> window = windowMaker(why)) return window;
  }
  // Without a window, the console shows the screen where it can.
  if (options.display == Kind::kAuto) return console(ConsolePictures::kAsk);
  // Asked for and not to be had: the graphics start fails the way a missing
  // adapter does, so the run's own start-up loop reports it.
  std::fprintf(stderr, "quorvan: no window: %s\n", why.c_str());
  return console(ConsolePictures::kNever, grNotDetected);
}

Charset ErrorCharset(const PlatformOptions& options) {
  return options.charset.value_or(Charset::kUtf8);
}
