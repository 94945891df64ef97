// The operating system's error numbers as the program's run-time error
// codes, for the console and the run log.
//
//   ssize_t n = write(fd, data, size);
//   if (n < 0) return RunErrorFromErrno(errno);
//   if (n < size) return RunErrorFromErrno(0);   // a short write: 101
#pragma once

// err 0 stands for a write that took fewer bytes than it was given.
int RunErrorFromErrno(int err);
