#include "run/stop.h"

#include <cstdio>

#include "platform/console.h"
#include "run/run_log.h"

namespace {

// The files that hold a failing statement, numbered for the report.  Keep
// the numbers: the README lists them, and reports that users send quote them.
constexpr std::string_view kUnits[] = {
    "run/program.cpp",          // 1: the dialog and the run log statements
    "run/run_log.cpp",          // 2
    "run/console_input.cpp",    // 3
    "numeric/objective.cpp",    // 4: F
    "numeric/golden_section.cpp",  // 5
    "numeric/real6.cpp",        // 6
    "numeric/round.cpp",        // 7
    "numeric/number_text.cpp",  // 8
    "numeric/read_real.cpp",    // 9
    "numeric/decimal_places.cpp",  // 10
    "plot/startup.cpp",         // 11: graphics start-up and exit prompt
    "plot/curve.cpp",           // 12: curve and marker
    "plot/axes.cpp",            // 13
    "plot/frame.cpp",           // 14
};

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail &&
         (s.size() == tail.size() || s[s.size() - tail.size() - 1] == '/');
}

}  // namespace

std::uint16_t StatementUnit(std::string_view fileName) {
  for (std::size_t i = 0; i < std::size(kUnits); ++i) {
    if (EndsWith(fileName, kUnits[i])) return static_cast<std::uint16_t>(i + 1);
  }
  return 0;
}

ShortText ReportLine(const RunError& error) {
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", error.code % 1000,
                        StatementUnit(error.where.file_name()),
                        static_cast<unsigned>(error.where.line() & 0xFFFF));
  return ShortText(std::string_view(line, static_cast<std::size_t>(n)));
}

int StopRun(const RunError& error) {
  RunLogFlushOnStop();
  if (error.code != kBreak) WriteStopReport(ReportLine(error).View());
  return error.code;
}
