#include "platform/base/break_flag.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/eventfd.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace {

volatile std::sig_atomic_t breakRequested = 0;
volatile std::sig_atomic_t wakeFd = -1;  // an eventfd, counting while a break waits

}  // namespace

void PrepareBreak() {
#ifdef __EMSCRIPTEN__
  // The page has no descriptors to wait on: its waits are the page's own
  // promises, which a break resolves.
  return;
#else
  if (wakeFd >= 0) return;
  int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Started with a standard handle closed, the descriptor would take its number.
  if (fd >= 0 && fd <= STDERR_FILENO) {
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    fd = moved;
  }
  if (fd >= 0 && breakRequested != 0) {
    const std::uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
  }
  wakeFd = fd;
#endif
}

int BreakFd() {
  PrepareBreak();
  return wakeFd;
}

void RequestBreak() {
  const int saved = errno;
  breakRequested = 1;
  const int fd = wakeFd;
  if (fd >= 0) {
    const std::uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
  }
  errno = saved;
}

bool BreakPending() { return breakRequested != 0; }

void ClearBreak() {
  breakRequested = 0;
  const int fd = wakeFd;
  if (fd >= 0) {
    std::uint64_t count;
    (void)!read(fd, &count, sizeof count);
  }
}
