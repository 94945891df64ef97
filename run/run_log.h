// The run log "quorvan.log": a text file written through a 128-byte buffer.
//
// Text goes into the buffer; a full buffer is written out as one 128-byte
// block; closing writes the rest.  Ending a line does not flush.  Each call
// is one statement and returns its I/O result: 0 or the run-time error code
// (3, 4, 5 when the file cannot be created; 101 when the disk takes fewer
// bytes than written; 150 for a write-protected disk; 162 for a device
// error; 255 when a break ends a wait for a file slow to take a block, a
// FIFO say).  After a failure the log does nothing more.
//
// The file is a temporary one beside the log's name, renamed into place at
// the close or at a stop (RunLogFlushOnStop), so runs side by side never
// mix their logs; a FIFO or device of that name is written to directly.
// Another user's link of that name in a sticky world-writable directory is
// refused (5); the user's own links are followed.
//
//   CheckIo(RunLogCreate("quorvan.log"));
//   CheckIo(RunLogWriteLine("text"));
//   CheckIo(RunLogClose());
#pragma once

#include <string_view>

constexpr int kRunLogBufferSize = 128;

// No log: a log that a stopped run left open is closed (part of the run's
// reset, before each run).
void ResetRunLog();

int RunLogCreate(const char* name);
int RunLogWrite(std::string_view text);
int RunLogWriteLine(std::string_view text);  // text, then CR LF
int RunLogClose();

// On a stop before the log is closed: writes out what the buffer holds so the
// file keeps every line finished before the stop, as far as the file takes
// it without waiting, and puts the file in place (safe in a signal handler).
// The file stays open until the process ends.
void RunLogFlushOnStop();

// The failure that stopped the log (code 0 for none), for the stop's words:
// the errno the system gave, what was being done ("create", "write") and
// the file's name.
struct RunLogFault {
  int code;
  int err;
  const char* action;
  const char* name;
};
RunLogFault RunLogFailure();
