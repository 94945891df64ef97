// Start and end of the platform's life in a process: which display, the
// screenshot, and how the display is left at the end.
//
//   PlatformOptions options;                 // from the environment, in main
//   if (!ReadPlatformOptions(options, error)) ...
//   std::unique_ptr<Display> display = StartPlatform(options);
//   ... run ...
//   FinishPlatform(RunEnd::kStopped);        // display shut down, settings forgotten
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/base/display.h"
#include "platform/console/code_pages.h"

struct PlatformOptions {
  enum class DisplayKind {
    kAuto,
    kWindow,
    kTerminal,
    kSixel,
    kKitty,
    kIterm,
    kCells
  } display = DisplayKind::kAuto;
  std::string screenshotPath;  // empty: no screenshot
  // QUORVAN_CHARSET: what the terminal display writes and reads, pipes
  // and files too.  Unset, a terminal follows the locale (UTF-8 where the
  // locale's set holds no Cyrillic) and a pipe or file is UTF-8.
  std::optional<Charset> charset;
  Charset localeCharset = Charset::kUtf8;
};

// Every value QUORVAN_DISPLAY takes besides empty, with its line for --help.
// The one list: the check of the setting, --help and the tests of the
// documentation all read it.
struct DisplayChoice {
  const char* name;
  PlatformOptions::DisplayKind kind;
  const char* help;
};
std::span<const DisplayChoice> DisplayChoices();
// Whether this system's build has the display (each session says): the
// choices above are those it has.
bool DisplayOffered(PlatformOptions::DisplayKind kind);

// Reads QUORVAN_DISPLAY, QUORVAN_PROMPT, QUORVAN_CHARSET, QUORVAN_SCREENSHOT
// and the locale's character set.  Returns false and says why
// in error for a value it does not know, or a screenshot that could not be
// written there.
bool ReadPlatformOptions(PlatformOptions& options, std::string& error);

// The window when it was asked for or (kAuto) when standard input is a
// terminal and a window can be opened, else the terminal.  The window is opened later, by
// InitGraph.
std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options);

// The set standard error's plain words are written in: the setting's, else
// the locale's where standard error is a terminal, else UTF-8 (on Windows,
// UTF-8 always, as its console output).
Charset ErrorCharset(const PlatformOptions& options);

// Sets the hooks between the layers, once for the process: when graphics
// mode starts, the console's cursor goes to the top-left cell.
void ConnectLayers();

// ConnectLayers and MakeDisplay, then the display in use and the screenshot
// asked for (written when graphics mode ends and when a run stops in
// graphics mode).
std::unique_ptr<Display> StartPlatform(const PlatformOptions& options);

// How the run ended.
enum class RunEnd {
  kComplete,  // graphics mode already ended, with its screenshot
  kStopped,   // a run-time error: its report is on the screen
  kBreak,     // Ctrl-Break or the window closed: the person is leaving
};

// The run is over.  After a stop or a break in graphics mode the screenshot
// is written; after a stop the display also holds the report until
// dismissed.  Then the display shuts down (terminal restored, window
// closed), and no display or screenshot is in use any more.  Returns false
// when a screenshot asked for could not be written (the reason is already on
// standard error).
bool FinishPlatform(RunEnd end);
