// Asking the terminal, with a deadline.  The questions go out in one write;
// the device attributes' answer closes the wait early.
#include "platform/terminal/terminal_query.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/break_flag.h"

namespace {

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalGrid ReadTerminalGrid(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

std::string AskTerminal(int in, int out, TerminalQuestions questions, int timeoutMs,
                        TerminalAnswers& answers) {
  answers = TerminalAnswers{};
  const std::string ask = QuestionsText(questions);
  std::size_t done = 0;
  while (done < ask.size()) {
    const ssize_t n = write(out, ask.data() + done, ask.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return {};
    }
  }

  AnswerCollector collector;
  const long long deadline = NowMs() + timeoutMs;
  const long long graceEnd = deadline + kAnswerGraceMs;
  // After the deadline only an answer already begun is waited for; at the
  // deadline, what has arrived is still read.
  auto waiting = [&] {
    if (collector.Done() || BreakPending()) return false;
    return NowMs() < deadline || collector.Begun();
  };
  while (waiting()) {
    const long long now = NowMs();
    const long long until = now < deadline ? deadline : graceEnd;
    const long long left = until > now ? until - now : 0;
    // The break's descriptor too: a break just before the poll ends it.
    pollfd ready[2] = {{in, POLLIN, 0}, {BreakFd(), POLLIN, 0}};
    const int r = poll(ready, 2, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0 && now < deadline) continue;  // the deadline: one more look
    if (r <= 0) break;
    if (ready[0].revents == 0) continue;  // the break: seen by waiting()
    char chunk[4096];
    const ssize_t n = read(in, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    collector.Take(std::string_view(chunk, static_cast<std::size_t>(n)));
    if (NowMs() >= graceEnd) break;
  }
  answers = collector.answers;
  return collector.Finish();
}
