// quorvan: the minimum of F(x) = (27 - 18x + 2x^2) e^(-x/3) by the
// golden-section method, as an interactive run over a plot of F.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/session.h"
#include "platform/terminal_display.h"
#include "run/program.h"
#include "run/run_log.h"

namespace {

constexpr char kUsage[] =
    "Usage: quorvan [--help | --version]\n"
    "\n"
    "Finds the minimum of F(x) = (27 - 18x + 2x^2)*exp(-x/3) on an interval you type,\n"
    "by the golden-section method, to a tolerance you type, over a plot of F.\n"
    "The dialog is in Russian; the run log quorvan.log is written to the current directory.\n"
    "\n"
    "Displays (QUORVAN_DISPLAY):\n"
    "  window    a window showing the 640x480 screen, scaled (needs a desktop)\n"
    "  terminal  standard input and output as text; the screen is kept off screen\n"
    "  sixel     the terminal, showing the screen as a sixel picture\n"
    "  kitty     the terminal, showing the screen by the kitty graphics protocol\n"
    "  (unset)   the window when one can be opened, else the terminal, showing the\n"
    "            screen as a picture when the terminal answers that it can\n"
    "QUORVAN_SCREENSHOT=FILE.png writes the screen as a PNG when graphics mode ends.\n"
    "\n"
    "Keys: Enter ends an answer; Backspace erases a character, Esc the whole line;\n"
    "Ctrl-C (or closing the window) stops the run; in the window, Alt+Enter toggles\n"
    "full screen and PrtSc saves a picture of the screen.\n"
    "\n"
    "Exit codes: 0 complete run; 2 bad command line or setting; 255 Ctrl-C;\n"
    "otherwise the run-time error of the report line \"Runtime error NNN at UUUU:LLLL.\":\n"
    "  3 path not found, 4 too many open files, 5 access denied (the run log),\n"
    "  100 input ended, 101 disk full, 106 malformed number, 150 write-protected disk,\n"
    "  162 device error, 200 division by zero, 205 floating-point overflow,\n"
    "  207 invalid floating-point operation.\n";

void OnInterrupt(int) { RequestBreak(); }

// Killed or hung up: the log keeps the lines already finished, the terminal
// gets its mode back, and the signal then ends the process as it would have.
void OnEndSignal(int signal) {
  RunLogFlushOnStop();
  RestoreTerminal();
  raise(signal);  // SA_RESETHAND: the default action this time
}

// Ctrl-C is Ctrl-Break: it is seen at the next console statement.  No
// SA_RESTART, so a read that waits for a line returns and sees it.
void CatchSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnEndSignal;
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  // A closed pipe or a file-size limit is a write error the stop reports, not
  // the end of the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::string arg = argv[1];
    if (argc == 2 && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("quorvan %s\n", QUORVAN_VERSION);
      return 0;
    }
    std::fprintf(stderr, "quorvan: unknown argument '%s' (try 'quorvan --help')\n", argv[1]);
    return 2;
  }

  PlatformOptions options;
  std::string error;
  if (!ReadPlatformOptions(options, error)) {
    std::fprintf(stderr, "quorvan: %s\n", error.c_str());
    return 2;
  }
  CatchSignals();
  std::unique_ptr<Display> display = MakeDisplay(options);
  UseDisplay(display.get());
  SetScreenshotPath(options.screenshotPath);

  int code = RunProgram();
  FinishPlatform(code == 0               ? RunEnd::kComplete
                 : code == kConsoleBreak ? RunEnd::kBreak
                                         : RunEnd::kStopped);
  UseDisplay(nullptr);
  return code;
}
