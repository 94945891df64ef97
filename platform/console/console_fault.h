// The console's failure that stopped a run, kept for the stop's words: which
// stream failed and what the system said of it.
//
//   NoteConsoleFault(kDeviceError, EIO, ConsoleStream::kInput);
//   if (ConsoleFailure().code == exitCode) ... name the stream ...
#pragma once

enum class ConsoleStream { kInput, kOutput };

struct ConsoleFault {
  int code = 0;  // the run-time error code; 0: none
  int err = 0;   // the errno it came from
  ConsoleStream stream = ConsoleStream::kOutput;
};

// Keeps the first failure of a run; later ones are its consequences.
// ResetConsole forgets it (both are defined with the console's state).
void NoteConsoleFault(int code, int err, ConsoleStream stream);
ConsoleFault ConsoleFailure();
