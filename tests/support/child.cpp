#include "tests/support/child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#if QUORVAN_HAVE_EMULATOR
#include "emulator.h"
#endif

namespace {

constexpr uid_t kNobody = 65534;

// Exit codes of the child before the program runs: a set-up step failed.
enum SetupFailure {
  kNoTerminal = 120,
  kNoDirectory,
  kNoRemoval,
  kNoLimit,
  kNoUser,
  kNoExec,
  kNoErrorFile,
  kNoInput,
  kNoJob,
};

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Every directory down to the file lets others through, and the file lets
// them read and run it.
bool OthersReach(const std::string& file) {
  char resolved[PATH_MAX];
  if (realpath(file.c_str(), resolved) == nullptr) return false;
  std::string path = resolved;
  struct stat status;
  if (stat(path.c_str(), &status) != 0 ||
      (status.st_mode & (S_IROTH | S_IXOTH)) != (S_IROTH | S_IXOTH)) {
    return false;
  }
  while (path.size() > 1) {
    path.resize(path.rfind('/') == 0 ? 1 : path.rfind('/'));
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

std::string copyDirectory;  // of the binary's copy, removed at exit

void RemoveCopy() {
  if (copyDirectory.empty()) return;
  unlink((copyDirectory + "/quorvan").c_str());
  rmdir(copyDirectory.c_str());
}

bool CopyFile(const std::string& from, const std::string& to, std::string& why) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  bool ok = in >= 0 && out >= 0;
  char bytes[65536];
  while (ok) {
    const ssize_t n = read(in, bytes, sizeof bytes);
    if (n == 0) break;
    ok = n > 0 && write(out, bytes, static_cast<std::size_t>(n)) == n;
  }
  if (!ok) why = "cannot copy the binary to " + to + ": " + std::strerror(errno);
  if (in >= 0) close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok && chmod(to.c_str(), 0755) == 0;
}

// The binary as a user without privileges runs it; empty (and why) when
// there is none.
const std::string& UnprivilegedBinary(std::string& why) {
  static std::string binary;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (OthersReach(QUORVAN_BINARY)) {
      binary = QUORVAN_BINARY;
    } else {
      char dir[] = "/tmp/quorvan-binary-XXXXXX";
      if (mkdtemp(dir) == nullptr || chmod(dir, 0755) != 0) {
        failure = std::string(
                      "the binary is out of other users' reach, and no directory for a "
                      "copy could be made in /tmp: ") +
                  std::strerror(errno);
      } else {
        copyDirectory = dir;
        std::atexit(RemoveCopy);
        if (CopyFile(QUORVAN_BINARY, copyDirectory + "/quorvan", failure)) {
          binary = copyDirectory + "/quorvan";
        }
        if (!binary.empty() && !OthersReach(binary)) {
          failure = "neither the binary nor its copy in " + copyDirectory +
                    " is within other users' reach";
          binary.clear();
        }
      }
    }
  }
  why = failure;
  return binary;
}

// The command line and environment, made before the fork: the child only
// switches descriptors and ids, then execs.
struct Exec {
  std::vector<std::string> strings;  // argv's, then envp's
  std::vector<char*> argv, envp;

  explicit Exec(const Launch& launch) {
#if QUORVAN_HAVE_EMULATOR
    // A cross build: the program runs under the tests' emulator.
    for (const char* word : {QUORVAN_EMULATOR}) strings.push_back(word);
#endif
    std::string why;
    const bool asNobody = launch.unprivileged && geteuid() == 0;
    if (!launch.program.empty()) {
      strings.push_back(launch.program.string());
    } else {
      strings.push_back(asNobody && !UnprivilegedBinary(why).empty() ? UnprivilegedBinary(why)
                                                                     : QUORVAN_BINARY);
    }
    strings.insert(strings.end(), launch.args.begin(), launch.args.end());
    const std::size_t argc = strings.size();
    // No desktop is named: the child sees none, whatever the test's own
    // environment holds.
    strings.push_back("PATH=/usr/bin:/bin");
    strings.push_back("LANG=C.UTF-8");
    if (launch.display != nullptr)
      strings.push_back(std::string("QUORVAN_DISPLAY=") + launch.display);
    strings.insert(strings.end(), launch.env.begin(), launch.env.end());
    for (std::size_t i = 0; i < strings.size(); ++i) {
      (i < argc ? argv : envp).push_back(strings[i].data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
  }
};

// In the child, between fork and exec.
// The session leader of a job-control launch: it only waits for the
// program, which it started as a job of its own, and ends as it ended.
[[noreturn]] void LeadJob(pid_t job) {
  int status = 0;
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) _exit(kNoJob);
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int s = WTERMSIG(status);
  signal(s, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, s);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), s);
  _exit(kNoJob);
}

// In the child, between fork and exec.
[[noreturn]] void Become(const Launch& launch, const Exec& exec, int in, int out, int terminal) {
  if (terminal >= 0) {
    if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(kNoTerminal);
    in = out = terminal;
  }
  if (!launch.inputFile.empty()) {
    in = open(launch.inputFile.c_str(), O_RDONLY);
    if (in < 0) _exit(kNoInput);
  }
  dup2(in, 0);
  dup2(out, 1);
  if (terminal >= 0) dup2(terminal, 2);
  if (!launch.errorFile.empty()) {
    const int error = open(launch.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (error < 0) _exit(kNoErrorFile);
    dup2(error, 2);
  }
  if (!launch.outputFile.empty()) {
    const int output = open(launch.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (output < 0) _exit(kNoErrorFile);
    dup2(output, 1);
  }
  close_range(3, ~0U, 0);
  if (launch.closeOutput) close(1);
  if (launch.closeInput) close(0);

  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s = 1; s < NSIG; ++s) signal(s, SIG_DFL);
  for (int s : launch.ignoredSignals) signal(s, SIG_IGN);

  if (chdir(launch.dir.c_str()) != 0) _exit(kNoDirectory);
  if (launch.removeDir && rmdir(launch.dir.c_str()) != 0) _exit(kNoRemoval);
  if (launch.fileSizeLimit >= 0) {
    const rlim_t limit = static_cast<rlim_t>(launch.fileSizeLimit);
    const rlimit size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(kNoLimit);
    if (launch.ignoreFileSizeSignal) signal(SIGXFSZ, SIG_IGN);
  }
  if (launch.addressSpaceLimit >= 0) {
    const rlim_t limit = static_cast<rlim_t>(launch.addressSpaceLimit);
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) _exit(kNoLimit);
  }
  // Signals that dump core leave no core files behind in the test's directories.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  if (launch.unprivileged && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      _exit(kNoUser);
    }
  }
  if (launch.jobControl && terminal >= 0) {
    const pid_t job = fork();
    if (job < 0) _exit(kNoJob);
    if (job > 0) LeadJob(job);
    // A group of its own in the foreground, as a shell starts a job.
    signal(SIGTTOU, SIG_IGN);
    if (setpgid(0, 0) != 0 || tcsetpgrp(0, getpid()) != 0) _exit(kNoJob);
    signal(SIGTTOU, SIG_DFL);
  }
  execve(exec.argv[0], exec.argv.data(), exec.envp.data());
  _exit(kNoExec);
}

}  // namespace

Child::Child(const Launch& launch) {
  // A child that stops before it reads its input closes the pipe: writing
  // to it must fail with EPIPE here rather than end the test by SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int childIn = -1, childOut = -1;
  if (launch.pty) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(launch.ptyColumns);
    size.ws_row = static_cast<unsigned short>(launch.ptyRows);
    size.ws_xpixel = static_cast<unsigned short>(launch.ptyPixelWidth);
    size.ws_ypixel = static_cast<unsigned short>(launch.ptyPixelHeight);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
    input_ = outputFd_ = master;
    terminal_ = slave;
    tcgetattr(slave, &modeAtStart_);
  } else {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    childIn = in[0];
    childOut = out[1];
    input_ = in[1];
    outputFd_ = out[0];
    // Closed before the child starts: its first write finds no reader.
    if (launch.outputReaderGone) {
      close(outputFd_);
      outputFd_ = -1;
    }
  }
  const Exec exec(launch);
  pid_ = fork();
  if (pid_ == 0) Become(launch, exec, childIn, childOut, terminal_);
  if (childIn >= 0) close(childIn);
  if (childOut >= 0) close(childOut);
  if (pid_ < 0) ended_ = true;
}

Child::~Child() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (input_ >= 0) close(input_);
  if (outputFd_ >= 0 && outputFd_ != input_) close(outputFd_);
  if (terminal_ >= 0) close(terminal_);
}

void Child::Send(std::string_view bytes) {
  std::size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    const ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;  // the child has gone; its ending tells why
    }
  }
}

void Child::CloseInput() {
  if (input_ < 0) return;
  close(input_);
  if (outputFd_ == input_) outputFd_ = -1;
  input_ = -1;
}

// Waits up to timeoutMs for output or the child's end, and takes what came.
void Child::Collect(int timeoutMs) {
  if (outputFd_ < 0) {
    if (!ended_ && timeoutMs > 0) poll(nullptr, 0, timeoutMs < 20 ? timeoutMs : 20);
    return;
  }
  pollfd ready{outputFd_, POLLIN, 0};
  // Wake at least every 20 ms to see whether the child has ended: a
  // terminal whose other side we keep open never reports the end.
  if (poll(&ready, 1, timeoutMs < 20 ? timeoutMs : 20) <= 0) return;
  char chunk[4096];
  const ssize_t n = read(outputFd_, chunk, sizeof chunk);
  if (n > 0) {
    output_.append(chunk, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    if (outputFd_ != input_) close(outputFd_);
    outputFd_ = -1;
  }
}

bool Child::Reap(bool wait) {
  if (ended_) return true;
  int status = 0;
  rusage usage{};
  const pid_t r = wait4(pid_, &status, wait ? 0 : WNOHANG, &usage);
  if (r != pid_) return false;
  ended_ = true;
  ending_.maxResidentKb = usage.ru_maxrss;
  if (WIFEXITED(status)) ending_.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ending_.signal = WTERMSIG(status);
  return true;
}

bool Child::WaitForOutput(std::string_view text, int timeoutMs, std::size_t from) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (output_.find(text, from) != std::string::npos) return true;
    if (Reap(false)) {
      // Gone: what it wrote is already waiting.
      for (std::size_t before = ~std::size_t{0}; outputFd_ >= 0 && before != output_.size();) {
        before = output_.size();
        Collect(50);
      }
      return output_.find(text, from) != std::string::npos;
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    Collect(left);
  }
}

bool Child::StillRunningAfter(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (!Reap(false)) {
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return true;
    Collect(left);
  }
  return false;
}

bool Child::WaitForRawMode(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    termios mode;
    if (terminal_ < 0 || tcgetattr(terminal_, &mode) != 0) return false;
    if ((mode.c_lflag & ICANON) == 0) return true;
    const int left = MillisecondsLeft(deadline);
    if (left == 0 || Reap(false)) return false;
    // A change of mode sends no event: look again soon.
    Collect(left < 5 ? left : 5);
  }
}

pid_t Child::ForegroundGroup() const {
  const int fd = input_ >= 0 ? input_ : outputFd_;
  return fd >= 0 && terminal_ >= 0 ? tcgetpgrp(fd) : -1;
}

Ending Child::Finish(int timeoutMs) {
  if (StillRunningAfter(timeoutMs)) {
    kill(pid_, SIGKILL);
    Reap(true);
    ending_.timedOut = true;
  }
  for (std::size_t before = ~std::size_t{0}; outputFd_ >= 0 && before != output_.size();) {
    before = output_.size();
    Collect(50);
  }
  return ending_;
}

bool UnprivilegedRunPossible(std::string& why) {
  if (geteuid() != 0) return true;  // the launch runs as the user itself
  return !UnprivilegedBinary(why).empty();
}

std::string PtyText(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, 3, "\r\r\n") == 0) {
      text += "\r\n";
      i += 2;
    } else {
      text += raw[i];
    }
  }
  return text;
}

Ending RunBinary(const Launch& launch, std::string_view input, std::string* output) {
  Child child(launch);
  child.Send(input);
  child.CloseInput();
  const Ending ending = child.Finish(kRunDeadlineMs);
  if (output != nullptr) *output = child.Output();
  return ending;
}
