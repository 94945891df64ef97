#include "run/stop.h"

#include <cstdio>

#include "platform/console/console.h"
#include "run/run_log.h"

namespace {

// The unit of the statement that stopped the latest run (0 for none).
std::uint16_t stopUnit = 0;

}  // namespace

std::uint16_t LatestStopUnit() { return stopUnit; }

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
