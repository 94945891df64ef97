#include "numeric/run_error.h"

const RunErrorInfo kRunErrors[13] = {
    {kPathNotFound, "the run log's directory does not exist"},
    {kTooManyOpenFiles, "too many open files"},
    {kAccessDenied, "access denied (the run log, or standard input is a directory)"},
    {kEndOfInput, "input ended where an answer was required"},
    {kDiskFull, "the disk took fewer bytes than were written"},
    {kMalformedNumber, "an answer is not a number"},
    {kWriteProtected, "the disk is write-protected"},
    {kDeviceNotReady, "the device is not ready"},
    {kDeviceError, "a device error (also a standard input or output that is closed)"},
    {kDivisionByZero, "division by zero"},
    {kFloatOverflow, "floating-point overflow"},
    {kInvalidFloatOperation, "invalid floating-point operation"},
    {kBreak, "Ctrl-C, or the window closed"},
};

void RaiseRunError(int code, SourcePlace where) { throw RunError{code, where}; }
