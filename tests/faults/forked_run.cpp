/*
 * Forks the test process, runs the program in the child against an off-screen display, and carries
 * the results back through a pipe. The child packs the console text first and the reports after
 * it, and the parent unpacks them in that order. The exit code or signal comes from the child's
 * wait status instead.
 */
#include "tests/faults/forked_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "platform/base/display.h"
#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "run/program.h"

namespace {

// What the copy sends back: length-counted texts.
void Put(std::string& out, std::string_view text) {
  // The length goes in native byte order, as both ends are the same process image: "abc" takes 4 +
  // 3 bytes.
  const auto length = static_cast<std::uint32_t>(text.size());
  out.append(reinterpret_cast<const char*>(&length), sizeof length);
  out.append(text);
}

// Takes one text off the front of in; false at the end or on a text cut short, with text left
// unchanged.
bool Get(std::string_view& in, std::string& text) {
  std::uint32_t length = 0;
  if (in.size() < sizeof length) return false;
  std::memcpy(&length, in.data(), sizeof length);
  in.remove_prefix(sizeof length);
  if (in.size() < length) return false;
  text.assign(in.substr(0, length));
  in.remove_prefix(length);
  return true;
}

[[noreturn]] void RunInCopy(const std::filesystem::path& dir,
                            const std::function<void(OffscreenDisplay&)>& script,
                            const std::function<void()>& before, int out) {
  if (chdir(dir.c_str()) != 0) _exit(121);
  OffscreenDisplay display;
  script(display);
  UseDisplay(&display);
  ResetConsole();
  if (before) before();
  const int code = RunProgram().exitCode;

  std::string message;
  Put(message, display.Text());
  for (const std::string& report : display.Reports()) Put(message, report);
  // A pipe may take only part of a long message, so the rest is offered again.
  for (std::size_t done = 0; done < message.size();) {
    const ssize_t n = write(out, message.data() + done, message.size() - done);
    if (n <= 0) _exit(122);
    done += static_cast<std::size_t>(n);
  }
  // _exit skips the exit handlers and stdio buffers inherited from the test process.
  _exit(code);
}

}  // namespace

ForkedRun RunForked(const std::filesystem::path& dir,
                    const std::function<void(OffscreenDisplay&)>& script,
                    const std::function<void()>& before, int timeoutMs) {
  ForkedRun run;
  int channel[2];
  if (pipe(channel) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    RunInCopy(dir, script, before, channel[1]);
  }
  // While the parent held this end open, read would never see end of file.
  close(channel[1]);

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string message;
  for (;;) {
    // Recomputed on each pass, so interruptions and arriving chunks do not extend the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{channel[0], POLLIN, 0};
    const int r = left > 0 ? poll(&ready, 1, static_cast<int>(left)) : 0;
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) {
      kill(pid, SIGKILL);
      run.ending.timedOut = true;
      break;
    }
    char chunk[4096];
    const ssize_t n = read(channel[0], chunk, sizeof chunk);
    if (n <= 0) break;  // the copy has ended
    message.append(chunk, static_cast<std::size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.ending.exitCode = WEXITSTATUS(status);
  // The deadline's own SIGKILL counts as a timeout, not as a crash.
  if (WIFSIGNALED(status) && !run.ending.timedOut) run.ending.signal = WTERMSIG(status);

  std::string_view in = message;
  Get(in, run.console);
  for (std::string report; Get(in, report);) run.reports.push_back(report);
  return run;
}
