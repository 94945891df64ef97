// RunError: the one way a run stops early.
//
// Whatever fails (a trap of the run's arithmetic, a malformed answer, a run
// log the disk refuses, Ctrl-Break) throws a RunError carrying the run-time
// error code and the place of the failing statement.  The run driver catches
// it at the top and turns it into the stop: report line, exit code.  The
// lower layers only throw; they never know how the run ends.
#pragma once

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

// The place of a statement: file and line of the caller, filled in by the
// default arguments (as std::source_location, which not every compiler of
// the project's tool set provides).
struct SourcePlace {
  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) noexcept {
    return SourcePlace{file, line};
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }

  const char* file_;
  unsigned line_;
};

struct RunError {
  int code;
  SourcePlace where;
};

[[noreturn]] void RaiseRunError(int code, SourcePlace where = SourcePlace::current());

// The check after a console or log statement: a non-zero I/O result stops
// the run at that statement.
inline void CheckIo(int result, SourcePlace where = SourcePlace::current()) {
  if (result != 0) RaiseRunError(result, where);
}
