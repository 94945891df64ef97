// The process's signals with the binary on pipes: a run stalled on a log
// that no one reads still ends on every terminating signal, a signal the
// parent ignores stays ignored, and an early Ctrl-C is never lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/signal_list.h"
#include "tests/support/texts.h"

namespace {

// A FIFO named quorvan.log, opened here for reading and never read, and
// filled to the brim: the program's first block write cannot go through.
class StalledLog {
 public:
  explicit StalledLog(const Scratch& scratch) {
    if (mkfifo(scratch.Log().c_str(), 0644) != 0) return;
    fd_ = open(scratch.Log().c_str(), O_RDWR | O_NONBLOCK);
    const std::string filler(4096, 'x');
    while (fd_ >= 0 && write(fd_, filler.data(), filler.size()) > 0) {
    }
  }
  ~StalledLog() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ready() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

TEST(StalledLog, EveryTerminatingSignalEndsTheRun) {
  for (int signal : TerminatingSignals()) {
    SCOPED_TRACE(SignalName(signal));
    Scratch scratch;
    StalledLog log(scratch);
    ASSERT_TRUE(log.Ready());
    Launch launch;
    launch.dir = scratch.Path();
    Child child(launch);
    child.Send("0.002\n1 10\n");
    // The fifth line fills the log's first block, which the FIFO does not take.
    ASSERT_TRUE(child.WaitForOutput(kIntervalPrompt + "1 10\r\n", kRunDeadlineMs))
        << child.Output();
    ASSERT_TRUE(child.StillRunningAfter(100)) << "the log's write did not wait";
    kill(child.Pid(), signal);
    const Ending end = child.Finish(2000);
    ASSERT_FALSE(end.timedOut) << "the signal did not end the run";
    if (signal == SIGINT) {
      EXPECT_EQ(end.exitCode, 255);
      EXPECT_TRUE(child.Output().ends_with("1 10\r\n^C\r\n")) << child.Output();
    } else {
      EXPECT_EQ(end.signal, signal) << "exit code " << end.exitCode;
    }
  }
}

// Under nohup, or started in the background by a shell without job control,
// the signals the parent ignores stay ignored: the run goes on.
TEST(InheritedSignals, AnIgnoredSignalStaysIgnored) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(SignalName(signal));
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    launch.ignoredSignals = {signal};
    Child child(launch);
    ASSERT_TRUE(child.WaitForOutput(kEpsPrompt, kRunDeadlineMs)) << child.Output();
    kill(child.Pid(), signal);
    EXPECT_TRUE(child.StillRunningAfter(200)) << "ended by the ignored signal";
    child.Send("0.002\n1 10\n");
    child.CloseInput();
    const Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines()));
  }
}

// Whether the process has a handler for the signal: its bit in the SigCgt
// mask of /proc/PID/status.  Before the program's exec the child holds the
// test's own dispositions, where SIGINT is not caught.
bool Catches(pid_t pid, int signal) {
  const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("\nSigCgt:");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(at + 8), nullptr, 16);
  return (mask >> (signal - 1) & 1) != 0;
}

// A Ctrl-C (SIGINT) early in the start, while the input stays open and
// silent.  Once the handler is in place (seen in the process's status, not
// guessed from timing) the run ends at once as a break with "^C", never
// waiting for input that does not come; the moments after it spread over
// the program's way to its first read.  Before it, the signal's default
// action ends the process, and the run never hangs either way.
TEST(EarlyBreak, IsNeverLostOrDeferred) {
  std::mt19937 random(20261223);
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kRuns = 60;  // each start of a sanitized binary takes tens of milliseconds
#else
  constexpr int kRuns = 200;
#endif
  for (int run = 0; run < kRuns; ++run) {
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    Child child(launch);
    ASSERT_TRUE(child.Started());
    // Every fifth run is signalled at once, most likely before the handler.
    const bool afterHandler = run % 5 != 0;
    int delayUs = 0;
    if (afterHandler) {
      // The safety net only: a handler is in place within milliseconds.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!Catches(child.Pid(), SIGINT)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no SIGINT handler came";
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      delayUs = static_cast<int>(random() % 3000);
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    }
    kill(child.Pid(), SIGINT);
    const Ending end = child.Finish(kRunDeadlineMs);
    SCOPED_TRACE("run " + std::to_string(run) +
                 (afterHandler ? ", SIGINT " + std::to_string(delayUs) + " us after the handler"
                               : ", SIGINT at once"));
    ASSERT_FALSE(end.timedOut) << "the break was lost: " << child.Output();
    if (!afterHandler && end.signal == SIGINT) continue;  // before the handler
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_TRUE(child.Output().ends_with("^C\r\n")) << child.Output();
  }
}

}  // namespace
