/*
 * The signal handler only sets a flag, and polling clears it, so several changes between polls
 * count once.
 */
#include "platform/resize_signal.h"

#include <csignal>
#include <cstring>

namespace {

volatile std::sig_atomic_t resized = 0;

void OnResize(int) { resized = 1; }

}  // namespace

void WatchTerminalResize() {
  struct sigaction old;
  // The first call only reads the disposition, so an ignored signal stays ignored.
  if (sigaction(SIGWINCH, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

bool TakeTerminalResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}
