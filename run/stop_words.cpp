#include "run/stop_words.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>

#include "numeric/objective.h"
#include "numeric/run_error.h"
#include "platform/base/errno_words.h"
#include "platform/console/console_fault.h"
#include "platform/console/cp866.h"
#include "run/console_input.h"
#include "run/program.h"
#include "run/run_log.h"
#include "run/stop.h"

namespace {

// Where F overflows: e^(-x/3) times the polynomial below this x, and 2x^2
// above this size of x.
constexpr long double kLowestX = -34005.0L;
constexpr long double kLargestX = 7.7e2465L;
// The marker's pixel column and height are 32-bit: x or F(x) over 0.05.
constexpr long double kLargestPlotted = 2147483647.0L * 0.05L;
// F(x) reaches that bound at about x = -kMarkableX.
constexpr long double kMarkableX = 31.85L;

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) != nullptr ? path : "the current directory";
}

std::string Number(long double value, const char* format = "%.10Lg") {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A malformed answer, by what was typed.
std::string MalformedWords() {
  const std::string_view cp866 = Input().LastWord();
  const std::string typed = Cp866ToUtf8(cp866);
  const std::string quoted = "the answer \"" + typed + "\" ";
  if (cp866.find(',') != std::string_view::npos) {
    return quoted + "has a comma: use a point for decimals, as in 1.5";
  }
  if (std::none_of(cp866.begin(), cp866.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return quoted + "is not a number";
  }
  // Digits in a number's own form that still fail are beyond the range.
  bool plain = true;
  for (char c : cp866) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E')) {
      plain = false;
    }
  }
  const long double magnitude = std::strtold(std::string(cp866).c_str(), nullptr);
  if (plain && (std::isinf(magnitude) || std::fabs(magnitude) > 1e4900L)) {
    return quoted + "is too large (the largest number is about 1.19e4932)";
  }
  return quoted +
         "is not a number as the program reads it: write decimals, as in 12, -0.5 or 1.5e-3 "
         "(no hexadecimal, no letters inside)";
}

// An overflow: where it happened, with the bound that was passed.
std::string OverflowWords() {
  const RunValues values = LatestValues();
  const auto a = static_cast<long double>(values.a);
  const auto b = static_cast<long double>(values.b);
  const std::uint16_t unit = LatestStopUnit();
  if (unit == kUnitSearch) {
    return "floating-point overflow: the interval is too long (B - A is beyond the largest "
           "number, about 1.19e4932)";
  }
  if (unit != kUnitObjective) return "floating-point overflow";
  const auto x = static_cast<long double>(LastArgumentOfF());
  const std::string at = " at x = " + Number(x);
  if (std::fabs(x) > kLargestX) {
    return "floating-point overflow: F is too large" + at +
           " (2x^2 is beyond the largest number there; keep x between about -7.7e2465 and "
           "7.7e2465)";
  }
  const long double low = std::min(a, b), high = std::max(a, b);
  if (x < low && low > kLowestX) {
    // Every answer was fine: the search went below the interval.
    std::string words = "floating-point overflow: F is too large" + at +
                        ", below A: F is 0 above about x = 34198.5, so over most of so wide an "
                        "interval its values tie and the search's points drift down past A "
                        "(F overflows below about x = -34005)";
    const long double drift = (low - x) / (high - low);
    if (drift > 0) {
      words +=
          "; keep B - A below about " + Number((low - kLowestX) / drift, "%.2Lg") + " for this A";
    }
    return words;
  }
  return "floating-point overflow: F is too large" + at + " (keep x above about -34005)";
}

std::string InvalidWords() {
  if (LatestStopUnit() != kUnitCurve) return FindRunError(kInvalidFloatOperation)->words;
  const auto x = static_cast<long double>(LatestValues().xMin);
  // Written out, not printed from kLargestPlotted: the product sits next to
  // a tie at one decimal, and each CPU's long double rounds it its own way.
  const std::string bound = "107374182.3";
  if (std::fabs(x) > kLargestPlotted) {
    return "invalid floating-point operation: the minimum found, x = " + Number(x) +
           ", is too far out to mark on the plot (the marker's pixel column needs x within "
           "about " +
           bound + " either way; try a smaller interval)";
  }
  return "invalid floating-point operation: F at the minimum found, x = " + Number(x) +
         ", is too large to mark on the plot (the marker's pixel height needs F(x) within "
         "about " +
         bound + " either way; keep x above about -" + Number(kMarkableX, "%.2Lf") + ")";
}

// A failure of standard input or output: the stream by name.
std::string ConsoleWords(const ConsoleFault& fault) {
  const bool input = fault.stream == ConsoleStream::kInput;
  const std::string stream = input ? "standard input" : "standard output";
  if (fault.err == EBADF) return stream + " is closed (start quorvan with it open)";
  if (!input && fault.err == EPIPE) {
    return "standard output was closed by its reader (the program reading quorvan's output "
           "ended before it)";
  }
  if (input && fault.err == EISDIR) {
    return "cannot read standard input: it is a directory (give the answers from a file or a "
           "pipe)";
  }
  std::string words =
      std::string("cannot ") + (input ? "read " : "write ") + stream + ": " + ErrnoWords(fault.err);
  if (fault.code == kDiskFull) words += " (free some space)";
  return words;
}

std::string LogWords(const RunLogFault& log, const RunErrorInfo& error) {
  std::string why = log.err != 0 ? ErrnoWords(log.err) : error.words;
  struct stat standing;
  if (log.err == ENXIO && stat(log.name, &standing) == 0 && S_ISFIFO(standing.st_mode)) {
    why = "it is a pipe that nothing reads (start its reader first, or remove the pipe)";
  }
  return std::string("cannot ") + log.action + " " + log.name + " in " + CurrentDirectory() + ": " +
         why;
}

}  // namespace

std::string StopWords(int exitCode) {
  const RunErrorInfo* error = FindRunError(exitCode);
  // The break's "^C" is its own report, and the person asked for it.
  if (exitCode == 0 || exitCode == kBreak || exitCode == kScreenshotNotWritten ||
      error == nullptr) {
    return "";
  }
  // The first failure is the one the run met: every statement is checked.
  std::string words;
  const RunLogFault log = RunLogFailure();
  const ConsoleFault console = ConsoleFailure();
  if (log.code == exitCode) {
    words = LogWords(log, *error);
  } else if (console.code == exitCode) {
    words = ConsoleWords(console);
  } else if (exitCode == kMalformedNumber) {
    words = MalformedWords();
  } else if (exitCode == kFloatOverflow) {
    words = OverflowWords();
  } else if (exitCode == kInvalidFloatOperation) {
    words = InvalidWords();
  } else {
    words = error->words;
  }
  return "quorvan: " + words + ": " + std::to_string(exitCode) + "\n";
}

void TellStop(int exitCode, Charset charset) {
  std::string line = StopWords(exitCode);
  if (charset != Charset::kUtf8) line = Cp866ToCharset(Utf8ToCp866(line), charset);
  if (!line.empty()) std::fputs(line.c_str(), stderr);
}
