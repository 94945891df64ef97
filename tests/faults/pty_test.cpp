// The binary in a pseudo-terminal, typed at key by key: the terminal
// display's raw mode, Ctrl-C, the keys that are no end of input, the exit
// prompt's wait, and the terminal's mode given back exactly on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/signal_list.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

// Long enough to tell a wait from a run that goes on by itself.
constexpr int kStillWaitingMs = 300;

// With the screen out of sight, the terminal shows the exit prompt as a line.
const std::string kExitPrompt = "Press any key to exit\r\n";

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

class TerminalRun {
 public:
  // jobControl: the program runs as a job that a stop signal stops.
  explicit TerminalRun(bool jobControl = false) : child_(Options(scratch_.Path(), jobControl)) {}

  Child& child() { return child_; }
  const Scratch& scratch() const { return scratch_; }

  // Waits for the prompt and for the key wait behind it, then types.
  void AtPrompt(const std::string& prompt, const std::string& keys) {
    ASSERT_TRUE(child_.WaitForOutput(prompt, kRunDeadlineMs, seen_)) << PtyText(child_.Output());
    seen_ = child_.Output().find(prompt, seen_) + prompt.size();
    ASSERT_TRUE(child_.WaitForRawMode(kRunDeadlineMs)) << "the terminal never went raw";
    child_.Send(keys);
  }
  // After the result line the exit prompt waits for a key: the log is whole by then.
  void AtExitPrompt(const std::string& key) {
    const std::string prompt = "F(3.532) = -3.582\r\r\nPress any key to exit\r";
    ASSERT_TRUE(child_.WaitForOutput(prompt, kRunDeadlineMs, seen_)) << PtyText(child_.Output());
    ASSERT_TRUE(child_.StillRunningAfter(kStillWaitingMs)) << "the exit prompt did not wait";
    EXPECT_EQ(ReadFile(scratch_.Log()), Joined(TypicalLogLines()));
    child_.Send(key);
  }
  Ending Finish() { return child_.Finish(kRunDeadlineMs); }
  // The terminal's mode now is the mode it had before the run.
  void ExpectModeGivenBack() {
    termios now;
    ASSERT_EQ(tcgetattr(child_.Terminal(), &now), 0);
    EXPECT_TRUE(SameMode(now, child_.ModeAtStart())) << "the terminal's mode was not given back";
  }
  std::string Text() const { return PtyText(child_.Output()); }

 private:
  static Launch Options(const fs::path& dir, bool jobControl) {
    Launch launch;
    launch.dir = dir;
    launch.pty = true;
    launch.jobControl = jobControl;
    return launch;
  }

  Scratch scratch_;
  Child child_;
  std::size_t seen_ = 0;
};

TEST(Terminal, TypedAnswersAndTheExitPromptsKey) {
  TerminalRun run;
  run.AtPrompt(kEpsPrompt, "0.002\r");
  run.AtPrompt(kIntervalPrompt, "1 10\r");
  run.AtExitPrompt(" ");
  Ending end = run.Finish();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(run.Text(), kTitles + "\r\n" + kEpsPrompt + "0.002\r\n" + kIntervalPrompt +
                            "1 10\r\nF(3.532) = -3.582\r\n" + kExitPrompt);
  run.ExpectModeGivenBack();
}

TEST(Terminal, EveryWayOutGivesTheModeBack) {
  struct Case {
    const char* what;
    std::function<void(TerminalRun&)> play;
    int code;            // exit code, or
    int signal;          // the signal that ends it
    std::string ending;  // the text's last part
    int logLines;        // lines of the typical log kept; -1: not looked at
  } cases[] = {
      {"Ctrl-C at the first prompt", [](TerminalRun& r) { r.AtPrompt(kEpsPrompt, "0.0\x03"); }, 255,
       0, kEpsPrompt + "0.0^C\r\n", 3},
      {"SIGINT at the first prompt",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.0");
         r.child().StillRunningAfter(50);
         kill(r.child().Pid(), SIGINT);
       },
       255, 0, kEpsPrompt + "0.0^C\r\n", 3},
      {"Ctrl-C at the second prompt",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.002\r");
         r.AtPrompt(kIntervalPrompt, "1 \x03");
       },
       255, 0, kIntervalPrompt + "1 ^C\r\n", 4},
      {"Ctrl-C at the exit prompt",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.002\r");
         r.AtPrompt(kIntervalPrompt, "1 10\r");
         r.AtExitPrompt("\x03");
       },
       255, 0, "F(3.532) = -3.582\r\n" + kExitPrompt + "^C\r\n", 6},
      {"a malformed answer",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.002\r");
         r.AtPrompt(kIntervalPrompt, "1,5\r");
       },
       106, 0, kIntervalPrompt + "1,5\r\nRuntime error 106 at ", 4},
      {"SIGTERM while an answer is typed",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.0");
         r.child().StillRunningAfter(50);
         kill(r.child().Pid(), SIGTERM);
       },
       -1, SIGTERM, kEpsPrompt + "0.0", -1},
  };
  const std::vector<std::string> typical = TypicalLogLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun run;
    c.play(run);
    Ending end = run.Finish();
    ASSERT_FALSE(end.timedOut) << run.Text();
    EXPECT_EQ(end.exitCode, c.code);
    EXPECT_EQ(end.signal, c.signal);
    const std::string text = run.Text();
    const std::size_t at = text.rfind(c.ending);
    ASSERT_NE(at, std::string::npos) << text;
    if (c.code != 106) {
      EXPECT_EQ(at + c.ending.size(), text.size()) << "no report: " << text;
    }
    if (c.logLines >= 0) {
      EXPECT_EQ(ReadFile(run.scratch().Log()),
                Joined(std::vector<std::string>(typical.begin(), typical.begin() + c.logLines)));
    }
    run.ExpectModeGivenBack();
  }
}

// Ctrl-D is the line editor's key that brings back a character of the
// previous line, not an end of input: the run goes on waiting.
TEST(Terminal, CtrlDEndsNoAnswer) {
  TerminalRun run;
  run.AtPrompt(kEpsPrompt, "\x04");  // no previous line: nothing comes back
  EXPECT_TRUE(run.child().StillRunningAfter(kStillWaitingMs));
  run.child().Send("0.002\r");
  run.AtPrompt(kIntervalPrompt, "\x04");  // the "0" of 0.002
  EXPECT_TRUE(run.child().StillRunningAfter(kStillWaitingMs));
  run.child().Send(
      "\x7f"
      "1 10\r");             // erased again, then the answer
  run.AtExitPrompt("\x04");  // here it is a key like any other
  Ending end = run.Finish();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_NE(run.Text().find(kIntervalPrompt + "0\b \b1 10\r\n"), std::string::npos) << run.Text();
  run.ExpectModeGivenBack();
}

// The end of a terminal's input is its hangup: at every wait the run ends by
// itself, as a process does when its terminal goes away.
TEST(Terminal, HangupAtEveryWaitEndsTheRun) {
  struct Case {
    const char* what;
    std::function<void(TerminalRun&)> play;
  } cases[] = {
      {"at the first prompt", [](TerminalRun& r) { r.AtPrompt(kEpsPrompt, ""); }},
      {"at the second prompt",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.002\r");
         r.AtPrompt(kIntervalPrompt, "1");
       }},
      {"at the exit prompt",
       [](TerminalRun& r) {
         r.AtPrompt(kEpsPrompt, "0.002\r");
         r.AtPrompt(kIntervalPrompt, "1 10\r");
         r.AtExitPrompt("");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalRun run;
    c.play(run);
    run.child().CloseInput();
    Ending end = run.Finish();
    ASSERT_FALSE(end.timedOut) << "still running after the hangup";
    EXPECT_TRUE(end.signal == SIGHUP || end.exitCode == 0)
        << "exit " << end.exitCode << ", signal " << end.signal;
  }
}

// Every signal that ends a process ends the run as it would have, after
// the log has kept its finished lines and the terminal has got its mode
// back.
TEST(Terminal, EveryTerminatingSignalKeepsTheLogAndGivesTheModeBack) {
  const std::vector<std::string> typical = TypicalLogLines();
  const std::string titlesOfTheLog =
      Joined(std::vector<std::string>(typical.begin(), typical.begin() + 3));
  for (int signal : TerminatingSignals()) {
    if (signal == SIGINT) continue;  // the break: "EveryWayOutGivesTheModeBack"
    SCOPED_TRACE(SignalName(signal));
    TerminalRun run;
    run.AtPrompt(kEpsPrompt, "0.0");
    run.child().StillRunningAfter(20);
    kill(run.child().Pid(), signal);
    const Ending end = run.Finish();
    ASSERT_FALSE(end.timedOut) << run.Text();
    EXPECT_EQ(end.signal, signal) << "exit code " << end.exitCode;
    EXPECT_EQ(ReadFile(run.scratch().Log()), titlesOfTheLog);
    run.ExpectModeGivenBack();
  }
}

// The state letter of /proc/PID/stat: 'T' while stopped.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

bool WaitUntilStopped(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (ProcessState(pid) != 'T') {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(2000);
  }
  return true;
}

// Suspended (SIGTSTP) the run gives the terminal its own mode back while it
// is stopped; continued (SIGCONT, as by fg) it takes raw mode again and
// shows the line being typed again, and the typing goes on where it was.
TEST(Terminal, SuspendGivesTheTerminalBackAndContinueTakesItAgain) {
  TerminalRun run(true);
  run.AtPrompt(kEpsPrompt, "0.0");
  ASSERT_TRUE(run.child().WaitForOutput(kEpsPrompt + "0.0", kRunDeadlineMs));
  const pid_t job = run.child().ForegroundGroup();
  ASSERT_GT(job, 0);
  ASSERT_NE(job, run.child().Pid()) << "the program is not a job of its own";
  const std::size_t beforeStop = run.child().Output().size();

  kill(-job, SIGTSTP);
  ASSERT_TRUE(WaitUntilStopped(job, kRunDeadlineMs)) << "the run did not stop";
  run.ExpectModeGivenBack();

  kill(-job, SIGCONT);
  ASSERT_TRUE(run.child().WaitForRawMode(kRunDeadlineMs)) << "raw mode was not taken again";
  EXPECT_TRUE(run.child().WaitForOutput(kEpsPrompt + "0.0", kRunDeadlineMs, beforeStop))
      << "the line being typed was not shown again: " << run.Text();
  run.child().Send("02\r");
  run.AtPrompt(kIntervalPrompt, "1 10\r");
  run.AtExitPrompt(" ");
  const Ending end = run.Finish();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(ReadFile(run.scratch().Log()), Joined(TypicalLogLines()));
  run.ExpectModeGivenBack();
}

}  // namespace
