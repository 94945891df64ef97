// Standard input and output for the window display's text mode.
#include "platform/window_text.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/cp866.h"

namespace {

// One byte of standard input: 1 read, 0 the end, -1 an error or a Ctrl-C
// (SIGINT interrupts the read; the console sees the pending break).
int ReadByte(char& c) {
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR || BreakPending()) return -1;
  }
}

}  // namespace

int WriteCp866ToStdout(std::string_view cp866) {
  const std::string utf8 = Cp866ToUtf8(cp866);
  std::size_t done = 0;
  while (done < utf8.size()) {
    ssize_t n = write(STDOUT_FILENO, utf8.data() + done, utf8.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool ReadStdinLine(char* buffer, int capacity, int& length) {
  std::string raw;
  char c;
  int got;
  while ((got = ReadByte(c)) == 1 && c != '\n') raw.push_back(c);
  if (got == 1 && !raw.empty() && raw.back() == '\r') raw.pop_back();
  const std::string line = Utf8ToCp866(raw);
  length = static_cast<int>(std::min<std::size_t>(line.size(), capacity < 0 ? 0 : capacity));
  line.copy(buffer, static_cast<std::size_t>(length));
  return got == 1;
}

bool StdinReady() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

KeyEvent ReadStdinKey() {
  char c;
  if (ReadByte(c) != 1) return {BreakPending() ? KeyEvent::kBreak : KeyEvent::kEnd, 0};
  return {KeyEvent::kChar, static_cast<unsigned char>(c)};
}
