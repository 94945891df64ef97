#include "run/stop.h"

#include <cstdio>

#include "platform/console/console.h"
#include "run/run_log.h"

namespace {

// The files that hold a failing statement, numbered for the report.  Keep
// the numbers: the README lists them, and reports that users send quote them.
constexpr std::string_view kUnits[] = {
    "run/program.cpp",             // 0001: the dialog and the run log statements
    "numeric/objective.cpp",       // 0002: F
    "numeric/golden_section.cpp",  // 0003: the search
    "numeric/real6.cpp",           // 0004: the plot's real and its operations
    "numeric/real6_text.cpp",      // 0005
    "numeric/round.cpp",           // 0006: reals to pixels
    "plot/startup.cpp",            // 0007: graphics start-up
    "plot/axes.cpp",               // 0008
    "plot/curve.cpp",              // 0009: the curve and the marker
    "plot/exit_prompt.cpp",        // 000A
};

const char* stopFile = "";

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail &&
         (s.size() == tail.size() || s[s.size() - tail.size() - 1] == '/');
}

}  // namespace

std::string_view StopFile() { return stopFile; }

std::uint16_t StatementUnit(std::string_view fileName) {
  for (std::size_t i = 0; i < std::size(kUnits); ++i) {
    if (EndsWith(fileName, kUnits[i])) return static_cast<std::uint16_t>(i + 1);
  }
  return 0;
}

ShortText ReportLine(const RunError& error) {
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n",
                        error.code % 1000, StatementUnit(error.where.file_name()),
                        static_cast<unsigned>(error.where.line() & 0xFFFF));
  return ShortText(std::string_view(line, static_cast<std::size_t>(n)));
}

RunOutcome StopRun(const RunError& error) {
  stopFile = error.where.file_name();
  RunLogFlushOnStop();
  if (error.code == kBreak) {
    // A break that ended a wait outside the console (the log's) is seen here.
    if (BreakPending()) EchoBreak();
    return {kBreak, RunEnd::kBreak};
  }
  WriteStopReport(ReportLine(error).View());
  return {error.code, RunEnd::kStopped};
}
