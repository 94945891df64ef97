#include "run/signals.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "platform/base/break_flag.h"
#include "platform/base/resize_flag.h"
#include "platform/display/terminal_display.h"
#include "run/run_log.h"

namespace {

void OnInterrupt(int) { RequestBreak(); }

void OnResize(int) { NoteTerminalResize(); }

// SA_RESETHAND: raised again, the signal takes its default action.
void OnEndSignal(int signal) {
  RunLogFlushOnStop();
  RestoreTerminal();
  raise(signal);
}

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  // No SA_RESTART: a read that waits for a line returns and sees the break.
  Handle(SIGINT, OnInterrupt, 0);
  // The same for a resize: a key wait returns, and a picture is drawn anew.
  struct sigaction resize;
  if (sigaction(SIGWINCH, nullptr, &resize) == 0 && resize.sa_handler != SIG_IGN) {
    Handle(SIGWINCH, OnResize, 0);
  }
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) Handle(signal, OnEndSignal, SA_RESETHAND);
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
  std::atexit(RestoreTerminal);
}
