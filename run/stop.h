// The stop: how a run that failed ends.
//
// "Runtime error NNN at UUUU:LLLL." names the code and the failing
// statement: UUUU is the number of its source file, LLLL the statement's
// number in that file (StopPlace), both in upper-case hexadecimal.  Ctrl-Break (255)
// ends without a report; the console has already written "^C".
#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/run_error.h"
#include "numeric/short_text.h"
#include "platform/display/session.h"

// How a run ended, and what the process does next: leave the display as end
// says (FinishPlatform), then exit with exitCode.
struct RunOutcome {
  int exitCode;
  RunEnd end;
};

// "Runtime error 106 at 0001:0042." followed by CR LF.
ShortText ReportLine(const RunError& error);

// Writes out the run log's buffer and writes the report (none for the
// break).
RunOutcome StopRun(const RunError& error);

// The unit (StopUnit) of the statement that stopped the latest run, 0 for
// none, for the stop's words.
std::uint16_t LatestStopUnit();
