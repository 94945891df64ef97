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

// A Ctrl-C (SIGINT) at a random moment of the start, while the input stays
// open and silent: the run ends at once, by the signal's default action
// while the handler is not yet in place, else as a break with "^C" (never
// waiting for input that does not come).  The moments are spread over the
// time the program takes to reach its first prompt, where the handler is
// installed and the first read begins.
TEST(EarlyBreak, IsNeverLostOrDeferred) {
  using Clock = std::chrono::steady_clock;
  auto microsecondsSince = [](Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
  };
  // How long the way to the first prompt takes here.
  std::vector<int> toPrompt;
  for (int i = 0; i < 9; ++i) {
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    const auto start = Clock::now();
    Child child(launch);
    ASSERT_TRUE(child.WaitForOutput(kEpsPrompt, kRunDeadlineMs));
    toPrompt.push_back(microsecondsSince(start));
  }
  std::sort(toPrompt.begin(), toPrompt.end());
  const int spread = toPrompt[toPrompt.size() / 2] * 3 / 2;

  std::mt19937 random(20261223);
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kRuns = 150;  // each start of a sanitized binary takes tens of milliseconds
#else
  constexpr int kRuns = 400;
#endif
  int breaks = 0;
  for (int run = 0; run < kRuns; ++run) {
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    const int delayUs = static_cast<int>(random() % static_cast<unsigned>(spread));
    const auto start = Clock::now();
    Child child(launch);
    std::this_thread::sleep_until(start + std::chrono::microseconds(delayUs));
    kill(child.Pid(), SIGINT);
    const Ending end = child.Finish(2000);
    SCOPED_TRACE("run " + std::to_string(run) + ", SIGINT after " + std::to_string(delayUs) +
                 " us");
    ASSERT_FALSE(end.timedOut) << "the break was lost: " << child.Output();
    if (end.signal == SIGINT) continue;  // before the handler
    ++breaks;
    EXPECT_EQ(end.exitCode, 255);
    EXPECT_TRUE(child.Output().ends_with("^C\r\n")) << child.Output();
  }
  EXPECT_GE(breaks, kRuns / 4) << "too few runs reached the handler to tell";
}

}  // namespace
