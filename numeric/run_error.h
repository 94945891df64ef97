// RunError: the one way a run stops early.
//
// Whatever fails (a trap of the run's arithmetic, a malformed answer, a run
// log the disk refuses, Ctrl-Break) throws a RunError carrying the run-time
// error code and the place of the failing statement.  The run driver catches
// it at the top and turns it into the stop: report line, exit code.  The
// lower layers only throw; they never know how the run ends.
#pragma once

#include <cstdint>

// The run-time error codes: every code the program can end with, one name
// each.  The report line, the exit code, --help and the README all come from
// (or are checked against) this list and kRunErrors below.
enum RunErrorCode : int {
  kPathNotFound = 3,  // the run log's directory is missing
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kScreenshotNotWritten = 73,  // a complete run whose screenshot failed; no report line
  kEndOfInput = 100,           // input ended where an answer is required
  kDiskFull = 101,             // the disk took fewer bytes than written
  kMalformedNumber = 106,
  kWriteProtected = 150,  // 150 + the critical-error number
  kDeviceNotReady = 152,
  kDeviceError = 162,  // hardware failure (EIO) and every other device error
  kDivisionByZero = 200,
  kFloatOverflow = 205,
  kInvalidFloatOperation = 207,
  kBreak = 255,  // Ctrl-Break: exit code 255, no report line
};

// What each code means, in a few words (--help, the README), and the same in
// plain words for the line on standard error: what happened and what to do.
// In the order of the codes.
struct RunErrorInfo {
  RunErrorCode code;
  const char* meaning;
  const char* words;
};
extern const RunErrorInfo kRunErrors[14];

// The entry of a code, nullptr for a code not in the list.
const RunErrorInfo* FindRunError(int code);

// The place of a statement that can stop, as the report line shows it
// ("at UUUU:LLLL"): the number of its source file and the statement's number
// in that file.  Each statement that can stop names its place in a constant
// beside it, so editing the source never moves a report.
struct StopPlace {
  std::uint16_t unit;
  std::uint16_t statement;
};

// The source files' numbers in the report.  Keep them: reports that users
// send quote them.
enum StopUnit : std::uint16_t {
  kUnitProgram = 0x0001,     // run/program.cpp: the dialog and the run log
  kUnitObjective = 0x0002,   // numeric/objective.cpp: F
  kUnitSearch = 0x0003,      // numeric/golden_section.cpp
  kUnitReal6 = 0x0004,       // numeric/real6.cpp: the plot's 6-byte real
  kUnitReal6Text = 0x0005,   // numeric/real6_text.cpp
  kUnitRound = 0x0006,       // numeric/round.cpp: reals to pixels
  kUnitStartup = 0x0007,     // plot/startup.cpp: graphics start-up
  kUnitAxes = 0x0008,        // plot/axes.cpp
  kUnitCurve = 0x0009,       // plot/curve.cpp: the curve and the marker
  kUnitExitPrompt = 0x000A,  // plot/exit_prompt.cpp
};

struct RunError {
  int code;
  StopPlace where;
};

[[noreturn]] void RaiseRunError(int code, StopPlace where);

// The check after a console or log statement: a non-zero I/O result stops
// the run at that statement.
inline void CheckIo(int result, StopPlace where) {
  if (result != 0) RaiseRunError(result, where);
}
