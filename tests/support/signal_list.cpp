/*
 * Lists signals for tests and names them for messages.
 */
#include "tests/support/signal_list.h"

#include <signal.h>

#include <cstring>

std::vector<int> TerminatingSignals() {
  return {SIGHUP,    SIGINT,  SIGQUIT,   SIGTRAP, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,  SIGTERM,
          SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMAX};
}

std::string SignalName(int signal) {
  // sigabbrev_np knows no real-time signals, so they are named by their distance from SIGRTMIN,
  // which the C library gives only at run time.
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
    return signal == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
  }
  const char* abbrev = sigabbrev_np(signal);
  return abbrev != nullptr ? std::string("SIG") + abbrev : "signal " + std::to_string(signal);
}
