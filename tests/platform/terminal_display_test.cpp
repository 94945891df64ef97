// The terminal display on real descriptors: lines from a pipe, text to a
// pipe, keys from a pseudo-terminal in raw mode, and the terminal's mode
// given back on every way out.
#include "platform/terminal/terminal_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "numeric/run_error.h"
#include "platform/base/break_flag.h"
#include "platform/base/display.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/console/cp866.h"
#include "platform/console/line_editor.h"

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
  return text;
}

void WriteAll(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The terminal hands on what the master wrote a moment later.
bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 5000) == 1;
}

// A pipe whose write end is filled and closed: standard input from a file.
struct PipedInput {
  int fds[2];
  explicit PipedInput(const std::string& bytes) {
    EXPECT_EQ(pipe(fds), 0);
    WriteAll(fds[1], bytes);
    close(fds[1]);
  }
  ~PipedInput() { close(fds[0]); }
  int fd() const { return fds[0]; }
};

TEST(TerminalDisplay, PipedInputComesAsLinesOfCodePage866) {
  PipedInput input("0.002\r\n1 10\nПоиск\n\xFF z\n\n" + std::string(300, '5') + "\nlast");
  TerminalDisplay display(input.fd(), -1);
  ASSERT_TRUE(display.TakesLines());
  struct Expected {
    std::string line;
    bool whole;
  };
  const Expected expected[] = {
      {"0.002", true}, {"1 10", true}, {std::string(Cp866Literal("Поиск")), true},
      {"? z", true},   {"", true},     {std::string(126, '5'), true},
      {"last", false}, {"", false},
  };
  for (const Expected& e : expected) {
    char buffer[kMaxLineLength];
    int length = -1;
    EXPECT_EQ(display.ReadLine(buffer, kMaxLineLength, length), e.whole) << e.line;
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), e.line);
  }
}

TEST(TerminalDisplay, PipedKeysAreBytesAndTheEndIsAKey) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalDisplay display(fds[0], -1);
  EXPECT_FALSE(display.KeyPressed());  // nothing yet, and the writer is still there
  WriteAll(fds[1], "q\x1bЖ");
  close(fds[1]);
  EXPECT_TRUE(display.KeyPressed());
  const KeyEvent keys[] = {display.ReadKey(), display.ReadKey(), display.ReadKey()};
  EXPECT_EQ(keys[0].code, 'q');
  EXPECT_EQ(keys[1].code, 27);
  EXPECT_EQ(keys[2].kind, KeyEvent::kChar);
  EXPECT_EQ(keys[2].code, 0x86);
  EXPECT_TRUE(display.KeyPressed());
  EXPECT_EQ(display.ReadKey().kind, KeyEvent::kEnd);
  close(fds[0]);
}

TEST(TerminalDisplay, TextGoesOutAsUtf8AndAClosedPipeIsAnError) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalDisplay display(-1, fds[1]);
  EXPECT_EQ(display.WriteText(Cp866Literal("Допустимая погрешность: "), true), 0);
  display.WriteReport("Runtime error 106 at 0001:0040.\r\n");
  close(fds[1]);
  EXPECT_EQ(ReadAll(fds[0]), "Допустимая погрешность: Runtime error 106 at 0001:0040.\r\n");
  close(fds[0]);

  // The program ignores SIGPIPE from its start; the write then fails.
  signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  TerminalDisplay orphan(-1, fds[1]);
  EXPECT_EQ(orphan.WriteText("x", false), EPIPE);
  close(fds[1]);
}

// A pseudo-terminal whose slave side is the display's input and output.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios mode;
    ASSERT_EQ(tcgetattr(slave_, &mode), 0);
    mode.c_cc[VERASE] = 127;
    mode.c_lflag |= ICANON | ECHO | ISIG;
    mode.c_iflag |= ICRNL | IXON;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &mode), 0);
    original_ = mode;
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }

  termios Mode() const {
    termios mode;
    EXPECT_EQ(tcgetattr(slave_, &mode), 0);
    return mode;
  }
  bool IsRaw() const {
    const termios mode = Mode();
    return (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (mode.c_iflag & (ICRNL | IXON)) == 0 &&
           (mode.c_oflag & OPOST) != 0 && mode.c_cc[VMIN] == 1;
  }
  bool IsOriginal() const {
    const termios mode = Mode();
    return mode.c_lflag == original_.c_lflag && mode.c_iflag == original_.c_iflag &&
           mode.c_cc[VMIN] == original_.c_cc[VMIN];
  }

  int master_ = -1;
  int slave_ = -1;
  termios original_;
};

TEST_F(PseudoTerminal, KeysAreDecodedInRawModeUntilShutdown) {
  TerminalDisplay display(slave_, slave_);
  EXPECT_FALSE(display.TakesLines());
  EXPECT_FALSE(display.KeyPressed());
  EXPECT_TRUE(IsRaw());

  WriteAll(master_,
           "a\x7f\r\nЖ\x01\x13\x03\x1b[3~\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1bOP\x1b[15~"
           "\x1b[24~\x1b[1;5C\x1b[[A\x1b[Z\x1b[5~\x1b[6~\x1b[2~\x1b[99~\x1bx");
  struct Expected {
    KeyEvent::Kind kind;
    int code;
  };
  constexpr auto kChar = KeyEvent::kChar;
  constexpr auto kExt = KeyEvent::kExtended;
  const Expected expected[] = {
      {kChar, 'a'},  {kChar, 8},  {kChar, 13},  {kChar, 13},
      {kChar, 0x86}, {kChar, 1},  {kChar, 19},  {KeyEvent::kBreak, 0},
      {kExt, 83},    {kExt, 72},  {kExt, 80},   {kExt, 77},
      {kExt, 75},    {kExt, 71},  {kExt, 79},   {kExt, 59},
      {kExt, 63},    {kExt, 134}, {kExt, 77},   {kExt, 59},
      {kExt, 15},    {kExt, 73},  {kExt, 81},   {kExt, 82},
      {kExt, 0},     {kChar, 27}, {kChar, 'x'},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const KeyEvent key = display.ReadKey();
    EXPECT_EQ(key.kind, expected[i].kind) << "key " << i;
    EXPECT_EQ(key.code, expected[i].code) << "key " << i;
  }
  EXPECT_FALSE(display.KeyPressed());

  // An answer that comes long after the question, larger than the
  // terminal's input buffer, is no key: only the key after it is.
  std::thread late(
      [this] { WriteAll(master_, "\x1b_Gi=31;" + std::string(6000, 'x') + "\x1b\\q"); });
  const KeyEvent answer = display.ReadKey();
  EXPECT_EQ(answer.kind, kExt);
  EXPECT_EQ(answer.code, 0);
  const KeyEvent after = display.ReadKey();
  EXPECT_EQ(after.kind, kChar);
  EXPECT_EQ(after.code, 'q');
  late.join();

  WriteAll(master_, "\x1b");  // a lone Esc: nothing follows it
  ASSERT_TRUE(Readable(slave_));
  EXPECT_TRUE(display.KeyPressed());
  const KeyEvent esc = display.ReadKey();
  EXPECT_EQ(esc.kind, KeyEvent::kChar);
  EXPECT_EQ(esc.code, 27);

  display.Shutdown();
  EXPECT_TRUE(IsOriginal());
}

TEST_F(PseudoTerminal, EchoReachesTheTerminal) {
  TerminalDisplay display(slave_, slave_);
  EXPECT_EQ(display.WriteText("\x8F!", false), 0);
  char out[16];
  pollfd ready{master_, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 5000), 1);
  const ssize_t n = read(master_, out, sizeof out);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n > 0 ? n : 0)), "П!");
}

// True once pid sleeps in poll or ppoll (its wait for input), as
// /proc/PID/syscall tells; false after a long safety net.
bool WaitUntilBlockedInPoll(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int i = 0; i < 30000; ++i) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    long number = -1;
    if (file != nullptr) {
      if (std::fscanf(file, "%ld", &number) != 1) number = -1;
      std::fclose(file);
    }
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    if (number == SYS_ppoll) return true;
    usleep(1000);
  }
  return false;
}

// Ctrl-C with piped input arrives as SIGINT; the console read that waits
// for a line returns and reports the break.
TEST(TerminalDisplay, InterruptDuringAPipedReadIsABreak) {
  int input[2], output[2], ready[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The program's own handler: the break flag, and no SA_RESTART.
    struct sigaction action {};
    action.sa_handler = [](int) { RequestBreak(); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    ResetConsole();
    TerminalDisplay display(input[0], output[1]);
    UseDisplay(&display);
    char go = 'r';
    if (write(ready[1], &go, 1) != 1) _exit(99);
    char line[kMaxLineLength];
    int length;
    bool ended;
    _exit(ConsoleReadLine(line, sizeof line, length, ended));
  }
  close(output[1]);
  char go;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  ASSERT_TRUE(WaitUntilBlockedInPoll(child)) << "the child never waited for its line";
  kill(child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kBreak);
  EXPECT_EQ(ReadAll(output[0]), "^C\r\n");
  for (int fd : {input[0], input[1], output[0], ready[0], ready[1]}) close(fd);
}

// A break that came just before a wait (after the last look at the flag)
// ends the wait at once: the display polls the flag's descriptor with its
// input.  In a child, whose alarm ends a wait that never ends.
TEST(TerminalDisplay, ABreakJustBeforeAWaitEndsIt) {
  struct Case {
    const char* what;
    int (*wait)(TerminalDisplay&);
  } cases[] = {
      {"a piped line",
       [](TerminalDisplay& d) {
         char line[kMaxLineLength];
         int length = 0;
         return d.ReadLine(line, kMaxLineLength, length) ? 1 : 0;
       }},
      {"a key", [](TerminalDisplay& d) { return d.ReadKey().kind == KeyEvent::kBreak ? 0 : 1; }},
      {"a pause", [](TerminalDisplay& d) {
         d.Delay(60000);
         return 0;
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int input[2];
    ASSERT_EQ(pipe(input), 0);  // open and silent
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(5);
      TerminalDisplay display(input[0], 1);
      RequestBreak();
      _exit(c.wait(display));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "still waiting after 5 s" : "no break seen");
    close(input[0]);
    close(input[1]);
  }
}

}  // namespace
