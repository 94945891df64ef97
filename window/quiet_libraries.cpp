/*
 * Points descriptor 2 at /dev/null for an object's lifetime, holding a close-on-exec duplicate
 * that the destructor puts back; SDL's own log is dropped separately, by a callback.
 */
#include "window/quiet_libraries.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietLibraries::QuietLibraries() {
  std::fflush(stderr);
  // Started with standard error closed, there is nothing to keep quiet.
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (saved_ < 0) return;
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0 || dup2(nowhere, STDERR_FILENO) < 0) {
    close(saved_);
    saved_ = -1;
  }
  if (nowhere >= 0) close(nowhere);
}

QuietLibraries::~QuietLibraries() {
  if (saved_ < 0) return;
  // Text buffered while quiet must go to /dev/null too, so flush before restoring.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

namespace {

void Nowhere(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void SilenceSdlLog() { SDL_LogSetOutputFunction(Nowhere, nullptr); }
