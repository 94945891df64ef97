/*
 * Polls the caller's descriptor beside the break's; a pending break outranks readiness, a timeout
 * or an error.
 */
#include "platform/base/break_wait.h"

#include <poll.h>

#include <cerrno>

#include "platform/base/break_flag.h"

WaitResult WaitUntilReady(int fd, short events, int timeoutMs) {
  if (BreakPending()) return WaitResult::kBreak;
  pollfd ready[2] = {{BreakFd(), POLLIN, 0}, {fd, events, 0}};
  const int r = poll(ready, 2, timeoutMs);
  // Tested before r: a SIGINT during poll gives EINTR, which must count as the break.
  if (BreakPending()) return WaitResult::kBreak;
  if (r < 0) return errno == EINTR ? WaitResult::kSignal : WaitResult::kReady;
  if (r == 0) return WaitResult::kTimedOut;
  return ready[1].revents != 0 ? WaitResult::kReady : WaitResult::kSignal;
}
