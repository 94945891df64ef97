// The real binary as a child process, with the terminal display: answers
// come on a pipe or are typed into a pseudo-terminal, its output is
// collected, and its end is awaited with a deadline (then it is killed, and
// the test fails instead of hanging).
//
//   Launch launch;
//   launch.dir = scratch.Path();
//   Child child(launch);
//   child.Send("0.002\n1 10\n");
//   child.CloseInput();
//   Ending end = child.Finish(kRunDeadlineMs);
//   EXPECT_EQ(end.exitCode, 0);
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Long enough for any run on a loaded machine; a run that takes longer
// hangs.
constexpr int kRunDeadlineMs = 10000;

struct Launch {
  std::filesystem::path program;      // empty: the program under test
  std::filesystem::path dir;          // the child's current directory
  const char* display = "terminal";   // QUORVAN_DISPLAY; nullptr: unset (no desktop either)
  std::vector<std::string> args;      // the command line after the program's name
  std::vector<std::string> env;       // more environment, NAME=value each
  std::filesystem::path errorFile;    // standard error goes there; empty: the test's own
  std::filesystem::path outputFile;   // standard output goes there; empty: collected by the test
  bool removeDir = false;             // removed once the child is in it, before exec
  bool unprivileged = false;          // as nobody (65534, no groups) when we are root
  long long fileSizeLimit = -1;       // RLIMIT_FSIZE in bytes; -1: none
  bool ignoreFileSizeSignal = true;   // with a limit: SIGXFSZ ignored, so writes fail instead
  bool pty = false;                   // standard input and output on a pseudo-terminal
  int ptyColumns = 80, ptyRows = 25;  // its size, and in pixels (0: not told)
  int ptyPixelWidth = 0, ptyPixelHeight = 0;
  bool closeOutput = false;          // started with standard output closed
  bool outputReaderGone = false;     // standard output a pipe whose reader has closed it
  bool closeInput = false;           // started with standard input closed
  std::filesystem::path inputFile;   // standard input opened from there (read-only); empty: a pipe
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes; -1: none
  std::vector<int> ignoredSignals;   // inherited as ignored, as under nohup
  // pty only: the program in a process group of its own under a session
  // leader that only waits for it, as a job of a shell: a stop signal then
  // stops it (in the orphaned group of a session leader it would not).
  bool jobControl = false;
};

struct Ending {
  bool timedOut = false;   // still running at the deadline: killed
  int exitCode = -1;       // set when it exited
  int signal = 0;          // set when a signal ended it
  long maxResidentKb = 0;  // the child's peak resident memory (getrusage), in KiB
};

class Child {
 public:
  explicit Child(const Launch& launch);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Send(std::string_view bytes);
  // The end of input: a pipe is closed; a pseudo-terminal hangs up.
  void CloseInput();
  // Collects output until it holds text (UTF-8) after from; false at the
  // deadline or when the child has ended without it.
  bool WaitForOutput(std::string_view text, int timeoutMs, std::size_t from = 0);
  // Collects output for that long; true if the child is still running then.
  bool StillRunningAfter(int milliseconds);
  Ending Finish(int timeoutMs);
  // Standard output (with a pseudo-terminal, everything the terminal got).
  const std::string& Output() const { return output_; }
  // The terminal's own side, kept open by the test for tcgetattr, and its
  // mode before the child started.
  int Terminal() const { return terminal_; }
  const termios& ModeAtStart() const { return modeAtStart_; }
  // Waits until the child has put its terminal in raw mode (it does so when
  // it first waits for a key); false at the deadline.
  bool WaitForRawMode(int timeoutMs);
  // pty: the terminal's foreground process group (with jobControl, the
  // program's own); -1 when unknown.
  pid_t ForegroundGroup() const;

 private:
  void Collect(int timeoutMs);
  bool Reap(bool wait);

  pid_t pid_ = -1;
  int input_ = -1;     // what the child reads (pty: the master)
  int outputFd_ = -1;  // what the child writes (pty: the same master)
  int terminal_ = -1;  // pty: the slave, kept open here
  termios modeAtStart_{};
  std::string output_;
  bool ended_ = false;
  Ending ending_;
};

// Whether a launch with unprivileged set can run the program; when not, why
// (for the test's skip line).  A user without privileges must reach the
// binary: when a directory above the build's own is closed to others (a
// clone in root's home, 0700), a copy in a temporary directory of its own is
// run instead, removed when the tests end.
bool UnprivilegedRunPossible(std::string& why);

// What a pseudo-terminal showed, with the terminal's line ends (each one
// CR CR LF: the program's CR LF through output processing) as CR LF again.
std::string PtyText(const std::string& raw);

// The whole run with input given at once and then ended.
Ending RunBinary(const Launch& launch, std::string_view input, std::string* output);
