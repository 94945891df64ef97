// Windows' error codes (GetLastError) as the errno values the rest of the
// program speaks: one vocabulary for the run-time codes (os_error.h) and
// the plain words on standard error (errno_words.h), whatever the system.
//
//   if (!WriteFile(...)) return ErrnoFromWindowsError(GetLastError());
#pragma once

// 0 stays 0 (a write that took fewer bytes than it was given).
int ErrnoFromWindowsError(unsigned long error);
