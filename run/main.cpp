// quorvan: the minimum of F(x) = (27 - 18x + 2x^2) e^(-x/3) by the
// golden-section method, as an interactive run over a plot of F.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numeric/run_error.h"
#include "platform/display/session.h"
#include "run/program.h"
#include "run/run_log.h"
#include "run/signals.h"
#include "run/stop_words.h"

namespace {

constexpr char kUsage[] =
    "Usage: quorvan [--help | -h | --version]\n"
    "\n"
    "Finds the minimum of F(x) = (27 - 18x + 2x^2)*exp(-x/3) on an interval you type,\n"
    "by the golden-section method, to a tolerance you type, over a plot of F.\n"
    "The dialog is in Russian; the run log quorvan.log is written to the current directory.\n"
    "\n"
    "Displays (QUORVAN_DISPLAY):\n";

constexpr char kUsageAfterDisplays[] =
    "  (unset)   the window when standard input is a terminal and a window can be\n"
    "            opened, else the terminal, showing the screen as a picture when\n"
    "            the terminal answers that it can\n"
    "QUORVAN_SCREENSHOT=FILE.png writes the screen as a PNG when graphics mode ends.\n"
    "QUORVAN_PROMPT=steady keeps the exit prompt in one colour instead of blinking.\n"
    "QUORVAN_CHARSET=NAME writes and reads the terminal in that character set, pipes\n"
    "and files too; unset, a terminal follows the locale (UTF-8 where the locale has\n"
    "no Cyrillic, as in C) and pipes and files are UTF-8. The sets:\n";

constexpr char kUsageAfterCharsets[] =
    "\n"
    "Keys: Enter ends an answer; Backspace erases a character, Esc the whole line;\n"
    "Ctrl-C (or closing the window) stops the run; in the window, Alt+Enter toggles\n"
    "full screen, and PrtSc or F12 saves a picture of the screen as quorvan-NNN.png\n"
    "in the current directory.\n"
    "\n"
    "Exit codes: 0 complete run; 2 bad command line or setting; otherwise the\n"
    "run-time error of the report line \"Runtime error NNN at UUUU:LLLL.\":\n";

void PrintUsage() {
  std::fputs(kUsage, stdout);
  for (const DisplayChoice& choice : DisplayChoices()) {
    std::printf("  %-8s  %s\n", choice.name, choice.help);
  }
  std::fputs(kUsageAfterDisplays, stdout);
  std::string charsets = " ";
  for (const CharsetChoice& choice : CharsetChoices()) charsets += std::string(" ") + choice.name;
  std::printf("%s\n", charsets.c_str());
  std::fputs(kUsageAfterCharsets, stdout);
  for (const RunErrorInfo& error : kRunErrors) {
    std::printf("  %3d  %s\n", static_cast<int>(error.code), error.meaning);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Every argument must be known; then --help wins over --version, whatever
  // their order, as neither starts a run.
  bool help = false, version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else {
      std::fprintf(stderr, "quorvan: unknown argument '%s' (try 'quorvan --help')\n", argv[i]);
      return 2;
    }
  }
  if (help) {
    PrintUsage();
    return 0;
  }
  if (version) {
    std::printf("quorvan %s\n", QUORVAN_VERSION);
    return 0;
  }

  PlatformOptions options;
  std::string error;
  if (!ReadPlatformOptions(options, error)) {
    std::fprintf(stderr, "quorvan: %s\n", error.c_str());
    return 2;
  }
  InstallSignalHandlers();
  // A library that ends the process by exit() (Xlib, when the X server goes
  // away outside a window's watch) leaves the log its finished lines too.
  std::atexit(RunLogFlushOnStop);
  const std::unique_ptr<Display> display = StartPlatform(options);
  const RunOutcome outcome = RunProgram();
  TellStop(outcome.exitCode, ErrorCharset(options));
  const bool screenshotWritten = FinishPlatform(outcome.end);
  // A run that failed says more by its own code than by its picture's.
  if (!screenshotWritten && outcome.exitCode == 0) return kScreenshotNotWritten;
  return outcome.exitCode;
}
