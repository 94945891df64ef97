#include "run/stop.h"

#include <cstdio>
#include <iterator>

#include "platform/console/console.h"
#include "run/run_log.h"

namespace {

// The unit of the statement that stopped the latest run (0 for none), and
// the file that holds each unit's statements, for the stop's words.
std::uint16_t stopUnit = 0;

constexpr std::string_view kUnitFiles[] = {
    "run/program.cpp",      "numeric/objective.cpp",  "numeric/golden_section.cpp",
    "numeric/real6.cpp",    "numeric/real6_text.cpp", "numeric/round.cpp",
    "plot/startup.cpp",     "plot/axes.cpp",          "plot/curve.cpp",
    "plot/exit_prompt.cpp",
};
static_assert(std::size(kUnitFiles) == kUnitExitPrompt);

}  // namespace

std::string_view StopFile() {
  if (stopUnit == 0 || stopUnit > std::size(kUnitFiles)) return "";
  return kUnitFiles[stopUnit - 1];
}

ShortText ReportLine(const RunError& error) {
  char line[64];
  int n = std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n",
                        error.code % 1000, static_cast<unsigned>(error.where.unit),
                        static_cast<unsigned>(error.where.statement));
  return ShortText(std::string_view(line, static_cast<std::size_t>(n)));
}

RunOutcome StopRun(const RunError& error) {
  stopUnit = error.where.unit;
  RunLogFlushOnStop();
  if (error.code == kBreak) {
    // A break that ended a wait outside the console (the log's) is seen here.
    if (BreakPending()) EchoBreak();
    return {kBreak, RunEnd::kBreak};
  }
  WriteStopReport(ReportLine(error).View());
  return {error.code, RunEnd::kStopped};
}
