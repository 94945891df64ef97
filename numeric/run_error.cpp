#include "numeric/run_error.h"

const RunErrorInfo kRunErrors[14] = {
    {kPathNotFound, "the run log's directory does not exist",
     "the directory does not exist (run quorvan in a directory that does)"},
    {kTooManyOpenFiles, "too many open files",
     "too many open files (close some, or raise the limit: ulimit -n)"},
    {kAccessDenied, "access denied (the run log, or standard input is a directory)",
     "access denied (run quorvan in a directory where you may write quorvan.log, with "
     "answers from a file, not a directory)"},
    {kScreenshotNotWritten, "the screenshot could not be written at the end (no report line)",
     "the run is complete, but its screenshot could not be written"},
    {kEndOfInput, "input ended where an answer was required",
     "the input ended at the prompt for a graphics driver directory: graphics mode could not "
     "start (see the message above)"},
    {kDiskFull, "the disk took fewer bytes than were written",
     "the disk is full or a file-size limit was reached (free some space)"},
    {kMalformedNumber, "an answer is not a number",
     "the answer is not a number (use a point for decimals)"},
    {kWriteProtected, "the disk is write-protected",
     "the disk is read-only (run quorvan in a directory you can write to)"},
    {kDeviceNotReady, "the device is not ready",
     "the device is not ready (is quorvan.log a pipe that nothing reads?)"},
    {kDeviceError, "a device error (also a standard input or output that is closed)",
     "a device error (an input/output error of the system, or a closed standard input or "
     "output)"},
    {kDivisionByZero, "division by zero", "division by zero"},
    {kFloatOverflow, "floating-point overflow",
     "floating-point overflow: F is too large there (keep x above about -34005)"},
    {kInvalidFloatOperation, "invalid floating-point operation",
     "invalid floating-point operation: a number too large to plot (try a smaller interval)"},
    {kBreak, "Ctrl-C, or the window closed or its X server lost",
     "stopped by Ctrl-C, or the window was closed or lost"},
};

// A linear search; the pointer leads into the static table, so it stays valid and is not to be
// freed.
const RunErrorInfo* FindRunError(int code) {
  for (const RunErrorInfo& error : kRunErrors) {
    if (error.code == code) return &error;
  }
  return nullptr;
}

void RaiseRunError(int code, StopPlace where) { throw RunError{code, where}; }
