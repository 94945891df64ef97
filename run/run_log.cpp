#include "run/run_log.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "numeric/run_error.h"
#include "platform/base/break_wait.h"
#include "platform/base/os_error.h"

namespace {

// One run's log; ResetRunLog puts it back by assignment.
struct RunLogState {
  int file = -1;                        // open from RunLogCreate to RunLogClose
  char buffer[kRunLogBufferSize] = {};  // text not yet written to the file
  int buffered = 0;                     // bytes in buffer
  int written = 0;                      // of those, already in the file
  int pendingError = 0;                 // the first failure; later calls do nothing
  int failedErrno = 0;                  // and what the system said of it
  const char* failedAction = "";
  const char* name = "";  // as given to RunLogCreate
};
RunLogState state;

int& logFile = state.file;
char (&buffer)[kRunLogBufferSize] = state.buffer;
int& buffered = state.buffered;
int& written = state.written;
int& pendingError = state.pendingError;
int& failedErrno = state.failedErrno;
const char*& failedAction = state.failedAction;
const char*& logName = state.name;

// Writes what the file takes now of the buffer: 0 when all of it is out,
// else the errno (EAGAIN: the rest would have to wait).  The file is open
// without waiting, so a FIFO that no one reads never holds the program (nor
// the flush of a signal's handler) in a write.
int WriteWithoutWaiting() {
  while (written < buffered) {
    const ssize_t n = write(logFile, buffer + written, static_cast<size_t>(buffered - written));
    if (n > 0) {
      written += static_cast<int>(n);
    } else if (n == 0) {
      return ENOSPC;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  buffered = written = 0;
  return 0;
}

// Writes the buffer's bytes as one block, waiting for a file that is slow to
// take them; a break ends the wait.  A block the disk takes only in part is
// error 101, as is a full disk.  Signals wait while a write and its count
// are done, so the flush of a signal's handler never writes a byte twice.
int WriteBlock() {
  for (;;) {
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    const int err = WriteWithoutWaiting();
    const int saved = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = saved;
    if (err == 0) return 0;
    if (err != EAGAIN && err != EWOULDBLOCK) return RunErrorFromErrno(err);
    if (WaitUntilReady(logFile, POLLOUT, -1) == WaitResult::kBreak) return kBreak;
  }
}

int Fail(int code, const char* action = "write") {
  pendingError = code;
  failedErrno = errno;
  failedAction = action;
  return code;
}

// No room for one more file is a full directory: the creation is refused
// (access denied), as no byte was written short.
int CreationError(int err) {
  return err == ENOSPC || err == EDQUOT ? kAccessDenied : RunErrorFromErrno(err);
}

}  // namespace

void ResetRunLog() {
  // A run that stopped left its log open.
  if (logFile >= 0) close(logFile);
  state = RunLogState{};
}

int RunLogCreate(const char* name) {
  logName = name;
  // Not waiting at the opening: a pipe of that name that no one reads is a
  // device that is not ready, not a run that never starts.
  logFile = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (logFile < 0) return Fail(CreationError(errno), "create");
  // Started with a standard handle closed, the log would take its number and
  // the console's text would go into the log.
  if (logFile <= STDERR_FILENO) {
    const int moved = fcntl(logFile, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int err = errno;
    close(logFile);
    logFile = moved;
    if (logFile < 0) return Fail(RunErrorFromErrno(errno = err), "create");
  }
  return 0;
}

int RunLogWrite(std::string_view text) {
  if (pendingError != 0 || logFile < 0) return pendingError;
  for (char c : text) {
    buffer[buffered++] = c;
    if (buffered == kRunLogBufferSize) {
      int rc = WriteBlock();
      if (rc != 0) return Fail(rc);
    }
  }
  return 0;
}

int RunLogWriteLine(std::string_view text) {
  int rc = RunLogWrite(text);
  return rc != 0 ? rc : RunLogWrite("\r\n");
}

int RunLogClose() {
  if (pendingError != 0 || logFile < 0) return pendingError;
  int rc = WriteBlock();
  int fd = logFile;
  logFile = -1;
  if (close(fd) != 0 && rc == 0) rc = RunErrorFromErrno(errno);
  return rc != 0 ? Fail(rc) : 0;
}

// Safe in a signal handler: it never waits.  A break that ended a block's
// wait leaves the rest of that block to be tried once more.
void RunLogFlushOnStop() {
  if ((pendingError != 0 && pendingError != kBreak) || logFile < 0 || buffered == 0) return;
  const int saved = errno;
  if (WriteWithoutWaiting() != 0) buffered = written = 0;
  errno = saved;
}

RunLogFault RunLogFailure() { return {pendingError, failedErrno, failedAction, logName}; }
