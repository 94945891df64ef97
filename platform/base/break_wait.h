// Waiting for a descriptor in a way that a break always ends: the
// descriptor and the break flag's are polled together, so a break that came
// just before the wait ends it as surely as one that comes during it.
//
//   switch (WaitUntilReady(fd, POLLIN, -1)) {
//     case WaitResult::kReady: ...      // read() will not wait
//     case WaitResult::kBreak: ...      // the break is pending
//     case WaitResult::kTimedOut: ...
//     case WaitResult::kSignal: ...     // another signal's handler ran
//   }
#pragma once

enum class WaitResult { kReady, kTimedOut, kBreak, kSignal };

// events: poll's (POLLIN, POLLOUT); an error or hangup of fd counts as
// ready, so the read or write that follows reports it.  timeoutMs < 0: no
// time limit; fd < 0: only the break and the time.
WaitResult WaitUntilReady(int fd, short events, int timeoutMs);
