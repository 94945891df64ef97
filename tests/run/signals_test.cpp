// The program's signal handlers, installed as main installs them, in a
// child process whose terminal display is in raw mode on a pseudo-terminal.
#include "run/signals.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/terminal/terminal_display.h"

namespace {

bool SameMode(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}

// The mode is given back when the process leaves by exit or by a signal
// that ends it; the process ends the way it would have.
TEST(SignalHandlers, TheTerminalModeIsGivenBackOnEveryWayOut) {
  struct Case {
    const char* name;
    int signal;  // 0: exit(3)
  };
  for (const Case c : {Case{"exit", 0}, Case{"SIGTERM", SIGTERM}, Case{"SIGHUP", SIGHUP},
                       Case{"SIGQUIT", SIGQUIT}, Case{"SIGABRT", SIGABRT}}) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios original;
    ASSERT_EQ(tcgetattr(slave, &original), 0);
    original.c_lflag |= ICANON | ECHO | ISIG;
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &original), 0);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      InstallSignalHandlers();
      TerminalDisplay display(slave, slave);
      display.KeyPressed();  // raw mode from here
      char byte = 'r';
      if (write(ready[1], &byte, 1) != 1) _exit(99);
      if (read(go[0], &byte, 1) != 1) _exit(98);
      if (c.signal == 0) std::exit(3);
      raise(c.signal);
      _exit(97);
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << c.name;
    termios during;
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_FALSE(SameMode(during, original)) << c.name << ": raw mode was never taken";
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name;
    }
    termios after;
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(SameMode(after, original)) << c.name;
    for (int fd : {ready[0], ready[1], go[0], go[1], master, slave}) close(fd);
  }
}

}  // namespace
