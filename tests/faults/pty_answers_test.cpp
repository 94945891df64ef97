// The binary in a pseudo-terminal that answers the program's questions as
// hostile or far terminals do: late, cut in two across the wait, claiming
// absurd or tiny sizes; and a terminal that stops reading the program's
// output while Ctrl-C is typed.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/terminal/terminal_query.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

using std::chrono::milliseconds;

constexpr std::string_view kAttributesQuestion = "\x1b[c";
constexpr std::string_view kSixelAnswer = "\x1b[?63;1;2;4;6;9;15;22c";

Launch InPty(const Scratch& scratch, const char* display, int columns, int rows, int pixelWidth,
             int pixelHeight) {
  Launch launch;
  launch.dir = scratch.Path();
  launch.display = display;
  launch.pty = true;
  launch.ptyColumns = columns;
  launch.ptyRows = rows;
  launch.ptyPixelWidth = pixelWidth;
  launch.ptyPixelHeight = pixelHeight;
  return launch;
}

// Types the typical answers at the prompts of the text display and the key
// at its exit prompt.
void TypeTheTypicalRun(Child& child, std::size_t from) {
  ASSERT_TRUE(child.WaitForOutput(kEpsPrompt, kRunDeadlineMs, from)) << child.Output();
  ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
  child.Send("0.002\r");
  ASSERT_TRUE(child.WaitForOutput(kIntervalPrompt, kRunDeadlineMs, from)) << child.Output();
  child.Send("1 10\r");
  ASSERT_TRUE(child.WaitForOutput("Press any key to exit", kRunDeadlineMs, from)) << child.Output();
  child.Send(" ");
}

// A terminal over a long link answers after the 150 ms a local one needs,
// and still gets the pictures.
TEST(FarTerminal, ALateAnswerStillGivesPictures) {
  for (int lateMs : {200, 500, 1200}) {
    SCOPED_TRACE(lateMs);
    Scratch scratch;
    Child child(InPty(scratch, nullptr, 100, 40, 800, 640));
    ASSERT_TRUE(child.WaitForOutput(kAttributesQuestion, kRunDeadlineMs));
    std::this_thread::sleep_for(milliseconds(lateMs));  // the link's round trip
    child.Send(kSixelAnswer);
    ASSERT_TRUE(child.WaitForOutput("\x1b[31;1H", kRunDeadlineMs)) << "no picture";
    EXPECT_EQ(child.Output().find(kEpsPrompt), std::string::npos) << "the dialog came as text";
    child.Send("\x03");
    EXPECT_EQ(child.Finish(kRunDeadlineMs).exitCode, 255);
  }
}

// An answer that has begun when the wait ends is read to its end, however
// it is cut: none of its bytes become keys in front of the typed answer.
TEST(FarTerminal, AnAnswerCutByTheWaitNeverBecomesKeys) {
  const std::string longString = "\x1bP" + std::string(3000, 'x');
  struct Case {
    const char* what;
    std::string head;  // at once
    std::string rest;  // after the wait's end; empty: none
  } cases[] = {
      {"cut in its parameters", "\x1b[?6", "2;1c"},
      {"cut after its ESC", "\x1b", "[?62;1c"},
      {"kitty's answer cut at its closing ESC", "\x1b_Gi=31;ENOTSUPPORTED\x1b", "\\\x1b[?62;1c"},
      {"a 6000-byte string", longString, std::string(3000, 'y') + "\x1b\\\x1b[?62;1c"},
      {"a NUL in an answer", std::string("\x1b[?62\0;1c", 9), ""},
      {"5 MB of garbage in a string", "\x1bP" + std::string(5 << 20, 'z') + "\x1b\\\x1b[?62;1c",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Child child(InPty(scratch, nullptr, 100, 40, 800, 640));
    ASSERT_TRUE(child.WaitForOutput(kAttributesQuestion, kRunDeadlineMs));
    child.Send(c.head);
    if (!c.rest.empty()) {
      // The wait began before the question was seen here: this is after its end.
      std::this_thread::sleep_for(milliseconds(kAnswerWaitMs + 200));
      child.Send(c.rest);
    }
    TypeTheTypicalRun(child, 0);
    const Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(end.exitCode, 0) << child.Output();
    EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines()));
  }
}

// Ctrl-C while the terminal is still being asked ends the run at once: the
// dialog never starts.
TEST(FarTerminal, CtrlCEndsTheWaitForAnAnswer) {
  Scratch scratch;
  Child child(InPty(scratch, nullptr, 100, 40, 800, 640));
  ASSERT_TRUE(child.WaitForOutput(kAttributesQuestion, kRunDeadlineMs));
  child.Send("\x03");
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.exitCode, 255);
  const std::string& output = child.Output();
  EXPECT_EQ(output.find(kEpsPrompt), std::string::npos) << "the dialog went on: " << output;
  EXPECT_NE(output.find("^C"), std::string::npos) << output;
}

// However many pixels the terminal claims, the picture stays within its
// budget: scale 4 at the most.
TEST(HostileTerminal, ClaimedPixelsGiveABoundedPicture) {
  struct Case {
    const char* what;
    const char* display;
    int pixelWidth, pixelHeight;
    std::string answer;
    std::string header;  // how the bounded picture declares its size
  } cases[] = {
      {"kitty, 80 x 24 cells of 65535 x 65535 pixels", "kitty", 65535, 65535, "", "s=2560,v=1920"},
      {"sixel, the text area of 1000000 x 1000000", "sixel", 0, 0,
       "\x1b[4;1000000;1000000t\x1b[?62;4c", "\"1;1;2560;1920"},
      {"sixel, 65535 x 65535 and no size limit told", "sixel", 65535, 65535, "\x1b[?62;4c",
       "\"1;1;2560;1920"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Child child(InPty(scratch, c.display, 80, 24, c.pixelWidth, c.pixelHeight));
    if (!c.answer.empty()) {
      ASSERT_TRUE(child.WaitForOutput(kAttributesQuestion, kRunDeadlineMs));
      child.Send(c.answer);
    }
    ASSERT_TRUE(child.WaitForOutput(c.header, kRunDeadlineMs)) << "no bounded picture";
    child.Send("\x03");
    const Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_LT(end.maxResidentKb, 400 * 1024);
  }
}

// A picture the memory cannot hold (an address space of 48 MB, the
// bounded kitty picture's making needs about 60) keeps the text display.
TEST(HostileTerminal, APictureTheMemoryCannotHoldKeepsTheTextDisplay) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime reserves far more address space";
#endif
  Scratch scratch;
  Launch launch = InPty(scratch, "kitty", 80, 24, 65535, 65535);
  launch.addressSpaceLimit = 48ll << 20;
  Child child(launch);
  ASSERT_TRUE(child.WaitForOutput(kEpsPrompt, kRunDeadlineMs)) << "no text display";
  ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
  child.Send("\x03");
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exitCode, 255);
  EXPECT_EQ(child.Output().find("\x1b_G"), std::string::npos) << "a kitty picture was sent";
}

// A terminal too small for the picture, or one that tells no cell size,
// keeps the text display when asked, as with no pictures at all.
TEST(HostileTerminal, TinyOrUnknownCellsKeepTheTextDisplay) {
  struct Case {
    const char* what;
    int columns, rows, pixelWidth, pixelHeight;
    std::string answer;
  } cases[] = {
      {"80 x 24 cells in 70 x 60 pixels", 80, 24, 70, 60, std::string(kSixelAnswer)},
      {"a text area of 0 x 0", 80, 25, 0, 0, "\x1b[4;0;0t" + std::string(kSixelAnswer)},
      {"1 x 1 cells, no pixels", 1, 1, 0, 0, std::string(kSixelAnswer)},
      {"10 x 5 cells, no pixels", 10, 5, 0, 0, std::string(kSixelAnswer)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Child child(InPty(scratch, nullptr, c.columns, c.rows, c.pixelWidth, c.pixelHeight));
    ASSERT_TRUE(child.WaitForOutput(kAttributesQuestion, kRunDeadlineMs));
    child.Send(c.answer);
    ASSERT_TRUE(child.WaitForOutput(kEpsPrompt, kRunDeadlineMs)) << "no text display";
    ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
    child.Send("\x03");
    EXPECT_EQ(child.Finish(kRunDeadlineMs).exitCode, 255);
    EXPECT_EQ(child.Output().find("\x1bP"), std::string::npos) << "a sixel picture was sent";
  }
}

// True while pid sleeps writing to the terminal: in write, or in the poll
// of three descriptors that waits for the terminal to take output
// (/proc/PID/syscall: the call's number, then its arguments).
bool WaitsToWrite(pid_t pid) {
  std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/syscall").c_str(), "r");
  long number = -1;
  unsigned long first = 0, second = 0;
  if (file != nullptr) {
    if (std::fscanf(file, "%ld %lx %lx", &number, &first, &second) != 3) number = -1;
    std::fclose(file);
  }
  if (number == SYS_write) return true;
#ifdef SYS_poll
  if (number == SYS_poll) return second == 3;
#endif
  return number == SYS_ppoll && second == 3;
}

// True once pid has ended (left unreaped), without reading its output.
bool EndsWithin(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return true;
    }
    std::this_thread::sleep_for(milliseconds(2));
  }
  return false;
}

// A terminal that stops reading (a stalled link) while the picture is
// written: Ctrl-C still ends the run, and the terminal gets its mode back.
TEST(HostileTerminal, CtrlCEndsTheRunWhileTheTerminalReadsNothing) {
  Scratch scratch;
  // Scale 4: a first picture far larger than the terminal's buffers.
  Child child(InPty(scratch, "sixel", 100, 40, 2600, 2000));
  ASSERT_TRUE(child.WaitForOutput(kAttributesQuestion, kRunDeadlineMs));
  child.Send(kSixelAnswer);
  // From here nothing is read: the first picture fills the terminal's
  // buffer, and the program waits to write the rest.
  bool waits = false;
  for (int i = 0; i < 10000 && !waits; ++i) {
    waits = WaitsToWrite(child.Pid());
    if (!waits) std::this_thread::sleep_for(milliseconds(2));
  }
  ASSERT_TRUE(waits) << "the program never waited to write";
  child.Send("\x03");
  EXPECT_TRUE(EndsWithin(child.Pid(), kRunDeadlineMs)) << "still running after Ctrl-C";
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.exitCode, 255);
  termios now;
  ASSERT_EQ(tcgetattr(child.Terminal(), &now), 0);
  EXPECT_EQ(now.c_lflag, child.ModeAtStart().c_lflag) << "the terminal's mode was not given back";
}

}  // namespace
