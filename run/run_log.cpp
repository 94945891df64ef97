#include "run/run_log.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  // The temporary file the log is written to ("" when written in place), and
  // the name it takes at the end.
  char tempName[PATH_MAX + 16] = {};
  char finalName[PATH_MAX] = {};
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
char (&tempName)[PATH_MAX + 16] = state.tempName;
char (&finalName)[PATH_MAX] = state.finalName;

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

// The kernel's protected_symlinks rule, whatever its setting: in a sticky
// world-writable directory (/tmp) a link is followed only when it is the
// user's own or the directory owner's.  Another user's link there could
// point the log at any file the user may write.
bool LinkMayBeFollowed(const char* name) {
  struct stat link, directory;
  if (lstat(name, &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  const char* slash = std::strrchr(name, '/');
  std::string dir = slash == nullptr ? "." : std::string(name, slash == name ? 1 : slash - name);
  if (stat(dir.c_str(), &directory) != 0) return true;
  const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// The log is written to a temporary file beside it, put in place by a
// rename at the close or at a stop: runs side by side each leave a whole
// log, never a mix.  A log's name that holds something else (a FIFO, a
// device, the user's link) is written to directly, as is a log whose
// directory takes no new file.  0, or the errno of the failure.
int OpenLog(const char* name) {
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  // Not waiting at the opening: a pipe of that name that no one reads is a
  // device that is not ready, not a run that never starts.
  const int standing = open(name, kFlags | O_NOFOLLOW);
  const bool exists = standing >= 0;
  struct stat status {};
  if (exists) {
    if (fstat(standing, &status) != 0 || !S_ISREG(status.st_mode)) {
      logFile = standing;  // a FIFO or a device: written to as it is
      return 0;
    }
    close(standing);
  } else if (errno == ELOOP) {
    if (!LinkMayBeFollowed(name)) return EACCES;
    logFile = open(name, kFlags | O_CREAT | O_TRUNC, 0666);
    return logFile >= 0 ? 0 : errno;
  } else if (errno != ENOENT) {
    return errno;  // refused as the file itself would be
  }
  const char* slash = std::strrchr(name, '/');
  const int dirLength = slash == nullptr ? 0 : static_cast<int>(slash - name + 1);
  errno = ENAMETOOLONG;
  if (std::snprintf(finalName, sizeof finalName, "%s", name) < static_cast<int>(sizeof finalName)) {
    // A name of this process's own, made with the mode a plain creation
    // gets (0666 less the umask, which the system applies).
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const int length = std::snprintf(tempName, sizeof tempName, "%.*s.%s-%ld-%u", dirLength, name,
                                       name + dirLength, static_cast<long>(getpid()), attempt);
      if (length < 0 || length >= static_cast<int>(sizeof tempName)) {
        errno = ENAMETOOLONG;
        break;
      }
      logFile = open(tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
      if (logFile >= 0 || errno != EEXIST) break;
    }
  }
  if (logFile >= 0) {
    // The log replaced keeps its owner where that may be given, and its
    // permissions.
    if (exists) {
      if (fchown(logFile, status.st_uid, status.st_gid) != 0) {
        // Not the user's to give: the log is the user's own then.
      }
      fchmod(logFile, status.st_mode & 0777);
    }
    return 0;
  }
  tempName[0] = '\0';
  const int tempErr = errno;
  // The directory takes no new file, but the log that stands there may be
  // written over, as it always was.
  if (exists) {
    logFile = open(name, kFlags | O_TRUNC);
    return logFile >= 0 ? 0 : errno;
  }
  return tempErr;
}

// The temporary file becomes the log.  Safe in a signal handler; signals
// wait meanwhile, so the rename is done once.
void PutInPlace() {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  if (tempName[0] != '\0') {
    rename(tempName, finalName);
    tempName[0] = '\0';
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// A log that could not be set up leaves no temporary file.
void DropTemp() {
  if (tempName[0] != '\0') unlink(tempName);
  tempName[0] = '\0';
}

// No room for one more file is a full directory: the creation is refused
// (access denied), as no byte was written short.
int CreationError(int err) {
  return err == ENOSPC || err == EDQUOT ? kAccessDenied : RunErrorFromErrno(err);
}

}  // namespace

void ResetRunLog() {
  // A run that stopped left its log open.
  if (logFile >= 0) {
    PutInPlace();
    close(logFile);
  }
  state = RunLogState{};
}

int RunLogCreate(const char* name) {
  logName = name;
  tempName[0] = '\0';
  // Signals wait while the temporary file is made and named, so a stop's
  // handler never misses one that stands already.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  const int err = OpenLog(name);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (err != 0) {
    errno = err;
    return Fail(CreationError(err), "create");
  }
  // Started with a standard handle closed, the log would take its number and
  // the console's text would go into the log.
  if (logFile <= STDERR_FILENO) {
    const int moved = fcntl(logFile, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int err = errno;
    close(logFile);
    logFile = moved;
    if (logFile < 0) {
      DropTemp();
      return Fail(RunErrorFromErrno(errno = err), "create");
    }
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
  // In place while still open: a signal meanwhile finds nothing to do twice.
  PutInPlace();
  int fd = logFile;
  logFile = -1;
  if (close(fd) != 0 && rc == 0) rc = RunErrorFromErrno(errno);
  return rc != 0 ? Fail(rc) : 0;
}

// Safe in a signal handler: it never waits.  A break that ended a block's
// wait leaves the rest of that block to be tried once more.  The finished
// lines then stand under the log's name.
void RunLogFlushOnStop() {
  if (logFile < 0) return;
  const int saved = errno;
  if ((pendingError == 0 || pendingError == kBreak) && buffered != 0) {
    if (WriteWithoutWaiting() != 0) buffered = written = 0;
  }
  PutInPlace();
  errno = saved;
}

RunLogFault RunLogFailure() { return {pendingError, failedErrno, failedAction, logName}; }
