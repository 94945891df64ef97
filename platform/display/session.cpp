#include "platform/display/session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/screen/graph.h"
#include "platform/screen/screenshot.h"
#include "platform/terminal/terminal_display.h"
#ifdef QUORVAN_HAVE_WINDOW
#include <dlfcn.h>

#include "platform/display/module_check.h"
#include "platform/display/module_dir.h"
#endif

namespace {

#ifdef QUORVAN_HAVE_WINDOW
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
#endif

// A window that can't be had: the terminal, whose graphics start-up fails
// the way a missing adapter does, so the run's own start-up loop reports it.
std::unique_ptr<Display> NoWindow(const std::string& why, TerminalCharsets charsets) {
  std::fprintf(stderr, "quorvan: no window: %s\n", why.c_str());
  return std::make_unique<TerminalDisplay>(0, 1, grNotDetected, TerminalPictures::kNever, charsets);
}

// A pipe or a file keeps UTF-8 unless the set is asked for: scripts read
// the same bytes in any locale.
TerminalCharsets CharsetsFor(const PlatformOptions& options) {
  if (options.charset) return {*options.charset, *options.charset};
  const auto own = [&](int fd) { return isatty(fd) == 1 ? options.localeCharset : Charset::kUtf8; };
  return {own(STDOUT_FILENO), own(STDIN_FILENO)};
}

}  // namespace

Charset ErrorCharset(const PlatformOptions& options) {
  if (options.charset) return *options.charset;
  return isatty(STDERR_FILENO) == 1 ? options.localeCharset : Charset::kUtf8;
}

namespace {

#ifdef QUORVAN_HAVE_WINDOW
// The window display lives in quorvan-window.so, in the program's module
// directory (beside the program in the build tree), loaded only here: SDL
// and its libraries cost every terminal run several milliseconds of start-up
// otherwise.  The module is never unloaded, since
// the display's code lives in it.  broken: the module is there but cannot be
// loaded (cut short, for another machine, refused by the loader), as opposed
// to absent or finding no desktop.
std::unique_ptr<Display> LoadWindowDisplay(std::string& why, bool& broken) {
  broken = false;
  const std::string path = ModulePath("quorvan-window.so");
  if (path.empty()) {
    why = "cannot find the program's own directory";
    return nullptr;
  }
  // Checked first: a cut file would be SIGBUS inside dlopen.
  if (!ModuleFileLoadable(path, why)) {
    broken = access(path.c_str(), F_OK) == 0;
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    why = dlerror();
    broken = true;
    return nullptr;
  }
  using Maker = Display* (*)(std::string*);
  auto make = reinterpret_cast<Maker>(dlsym(module, "QuorvanMakeWindowDisplay"));
  if (make == nullptr) {
    why = path + " has no window display in it";
    broken = true;
    return nullptr;
  }
  return std::unique_ptr<Display>(make(&why));
}
#endif

}  // namespace

// Every display this build has.
bool DisplayOffered(PlatformOptions::DisplayKind) { return true; }

std::unique_ptr<Display> MakeDisplay(const PlatformOptions& options) {
  using Kind = PlatformOptions::DisplayKind;
  const TerminalCharsets charsets = CharsetsFor(options);
  const auto text = [&] {
    return std::make_unique<TerminalDisplay>(0, 1, grOk, TerminalPictures::kNever, charsets);
  };
  if (options.display == Kind::kTerminal) return text();
  if (options.display == Kind::kSixel || options.display == Kind::kKitty ||
      options.display == Kind::kIterm || options.display == Kind::kCells) {
    const TerminalPictures forced = options.display == Kind::kSixel   ? TerminalPictures::kSixel
                                    : options.display == Kind::kKitty ? TerminalPictures::kKitty
                                    : options.display == Kind::kIterm ? TerminalPictures::kIterm
                                                                      : TerminalPictures::kCells;
    return std::make_unique<TerminalDisplay>(0, 1, grOk, forced, charsets);
  }
  // Answers from a pipe or a file are a script's: a window would ignore
  // them and wait for keys.  A window only when asked for by name.
  if (options.display == Kind::kAuto && isatty(STDIN_FILENO) == 0) return text();
  // Without a window, the terminal shows the screen where it can.
  const auto terminal = [&] {
    return std::make_unique<TerminalDisplay>(0, 1, grOk, TerminalPictures::kAsk, charsets);
  };
#ifdef QUORVAN_HAVE_WINDOW
  // With no desktop to show it on, don't even try (and don't load SDL).
  if (options.display == Kind::kAuto && Variable("DISPLAY").empty() &&
      Variable("WAYLAND_DISPLAY").empty()) {
    return terminal();
  }
  std::string why;
  bool broken = false;
  if (std::unique_ptr<Display> window = LoadWindowDisplay(why, broken)) return window;
  if (options.display == Kind::kWindow) return NoWindow(why, charsets);
  // A broken install is worth a word; a desktop that cannot be reached is
  // the terminal's ordinary case.
  if (broken)
    std::fprintf(stderr, "quorvan: no window: %s; the terminal shows the run\n", why.c_str());
#else
  if (options.display == Kind::kWindow)
    return NoWindow("this build has no window display", charsets);
#endif
  return terminal();
}
