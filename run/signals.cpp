#include "run/signals.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/break_flag.h"
#include "platform/base/resize_flag.h"
#include "platform/terminal/terminal_display.h"
#include "run/run_log.h"

namespace {

// The signals whose default action ends the process, but SIGINT (the
// break) and the two the program ignores.
constexpr int kEndSignals[] = {
    SIGHUP,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS,
};

void OnInterrupt(int) { RequestBreak(); }

void OnResize(int) { NoteTerminalResize(); }

// SA_RESETHAND: raised again, the signal takes its default action once the
// handler returns.
void OnEndSignal(int signal) {
  RunLogFlushOnStop();
  RestoreTerminal();
  raise(signal);
}

volatile sig_atomic_t continued = 0;

void OnContinue(int) {
  const int saved = errno;
  continued = 1;
  ResumeTerminal();
  errno = saved;
}

void OnSuspend(int);

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// The stop itself is the default action, taken with the terminal given
// back; in an orphaned process group the system drops it, and no SIGCONT
// then comes to take the terminal again.
void OnSuspend(int) {
  const int saved = errno;
  continued = 0;
  SuspendTerminal();
  Handle(SIGTSTP, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  Handle(SIGTSTP, OnSuspend, 0);
  if (continued == 0) ResumeTerminal();
  errno = saved;
}

// Only a signal still at its default is taken over: one inherited as
// ignored stays ignored, one that a runtime handles stays its.
void Take(int signal, void (*handler)(int), int flags) {
  struct sigaction now;
  if (sigaction(signal, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_DFL) return;
  Handle(signal, handler, flags);
}

}  // namespace

void InstallSignalHandlers() {
  PrepareBreak();
  // No SA_RESTART: a read that waits for a line returns and sees the break.
  Take(SIGINT, OnInterrupt, 0);
  for (int signal : kEndSignals) Take(signal, OnEndSignal, SA_RESETHAND);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    Take(signal, OnEndSignal, SA_RESETHAND);
  }
  // A resize, as the break: a key wait returns, and a picture is drawn anew.
  Take(SIGWINCH, OnResize, 0);
  Take(SIGTSTP, OnSuspend, 0);
  Take(SIGCONT, OnContinue, 0);
  Handle(SIGPIPE, SIG_IGN, 0);
  Handle(SIGXFSZ, SIG_IGN, 0);
  std::atexit(RestoreTerminal);
}
