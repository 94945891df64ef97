// The binary as a job of a real interactive shell (bash) in a
// pseudo-terminal: the terminal's suspend character typed in raw mode
// stops the job as it would stop any other, fg brings it back with the
// line being typed shown again; the quit character ends it as SIGQUIT.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

using Clock = std::chrono::steady_clock;

class Shell {
 public:
  explicit Shell(const Scratch& scratch) {
    winsize size{25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(scratch.Path().c_str()) != 0) _exit(127);
      setenv("PS1", "$ ", 1);
      setenv("TERM", "dumb", 1);
      setenv("INPUTRC", "/dev/null", 1);
      setenv("HOME", scratch.Path().c_str(), 1);
      setenv("QUORVAN_DISPLAY", "terminal", 1);
      unsetenv("DISPLAY");
      execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ > 0) terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~Shell() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0 && terminal_ >= 0; }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until text stands after from; false at the (safety) deadline.
  bool WaitFor(std::string_view text, std::size_t from = 0) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRunDeadlineMs);
    while (output_.find(text, from) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(master_, chunk, sizeof chunk);
      if (n <= 0) return false;
      output_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }
  // The program's raw mode: no signal characters (the shell's line editor
  // keeps them).
  bool WaitForProgramsRawMode() {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kRunDeadlineMs);
    termios mode;
    while (tcgetattr(terminal_, &mode) == 0 && (mode.c_lflag & ISIG) != 0) {
      if (Clock::now() > deadline) return false;
      usleep(2000);
    }
    return true;
  }
  const std::string& Output() const { return output_; }
  std::size_t End() const { return output_.size(); }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int terminal_ = -1;
  std::string output_;
};

// No core file at the quit; the program alone on its command line, since
// a list stopped in its middle is not taken up again after fg.
void StartTheProgram(Shell& shell) {
  ASSERT_TRUE(shell.WaitFor("$ "));
  shell.Send("ulimit -c 0\r");
  ASSERT_TRUE(shell.WaitFor("$ ", shell.End()));
  shell.Send(std::string(QUORVAN_BINARY) + "\r");
}

// The job's exit status, as the shell tells it.
bool ExitStatusIs(Shell& shell, std::size_t from, int status) {
  if (!shell.WaitFor("$ ", from)) return false;
  const std::size_t asked = shell.End();
  shell.Send("echo \"exit=$?\"\r");
  return shell.WaitFor("exit=" + std::to_string(status) + "\r\n", asked);
}

TEST(ShellJob, CtrlZStopsTheJobAndFgShowsTheLineAgain) {
  Scratch scratch;
  Shell shell(scratch);
  ASSERT_TRUE(shell.Started());
  StartTheProgram(shell);
  ASSERT_TRUE(shell.WaitFor(kEpsPrompt)) << shell.Output();
  ASSERT_TRUE(shell.WaitForProgramsRawMode());
  shell.Send("0.0");
  ASSERT_TRUE(shell.WaitFor(kEpsPrompt + "0.0"));
  const std::size_t typed = shell.End();
  shell.Send("\x1a");
  ASSERT_TRUE(shell.WaitFor("Stopped", typed))
      << "Ctrl-Z did not stop the job: " << shell.Output().substr(typed);
  ASSERT_TRUE(shell.WaitFor("$ ", typed));
  const std::size_t stopped = shell.End();
  shell.Send("fg\r");
  ASSERT_TRUE(shell.WaitFor(kEpsPrompt + "0.0", stopped))
      << "the line was not shown again: " << shell.Output().substr(stopped);
  ASSERT_TRUE(shell.WaitForProgramsRawMode());
  shell.Send("02\r");
  ASSERT_TRUE(shell.WaitFor(kIntervalPrompt, stopped)) << shell.Output().substr(stopped);
  shell.Send("1 10\r");
  ASSERT_TRUE(shell.WaitFor("Press any key to exit", stopped));
  const std::size_t atExit = shell.End();
  shell.Send(" ");
  EXPECT_TRUE(ExitStatusIs(shell, atExit, 0)) << shell.Output().substr(atExit);
  EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines()));
}

TEST(ShellJob, TheQuitCharacterEndsTheJobAsSigquit) {
  Scratch scratch;
  Shell shell(scratch);
  ASSERT_TRUE(shell.Started());
  StartTheProgram(shell);
  ASSERT_TRUE(shell.WaitFor(kEpsPrompt)) << shell.Output();
  ASSERT_TRUE(shell.WaitForProgramsRawMode());
  const std::size_t typed = shell.End();
  shell.Send("0.0\x1c");
  EXPECT_TRUE(ExitStatusIs(shell, typed, 128 + SIGQUIT)) << shell.Output().substr(typed);
  const std::vector<std::string> typical = TypicalLogLines();
  EXPECT_EQ(ReadFile(scratch.Log()),
            Joined(std::vector<std::string>(typical.begin(), typical.begin() + 3)));
}

}  // namespace
