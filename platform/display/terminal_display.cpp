#include "platform/display/terminal_display.h"

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/base/break_flag.h"
#include "platform/console/console.h"
#include "platform/console/cp866.h"
#include "platform/display/terminal_keys.h"
#include "platform/screen/graph.h"

namespace {

// The terminal's own mode, put back on every way out.  One terminal is in
// raw mode at a time.
volatile std::sig_atomic_t rawActive = 0;
int rawFd = -1;
termios savedMode;

}  // namespace

void RestoreTerminal() {
  if (rawActive != 0) {
    tcsetattr(rawFd, TCSANOW, &savedMode);
    rawActive = 0;
  }
}

TerminalDisplay::TerminalDisplay(int inputFd, int outputFd, int graphicsResult,
                                 TerminalPictures pictures)
    : in_(inputFd), out_(outputFd), graphicsResult_(graphicsResult), pictures_(pictures) {}

TerminalDisplay::~TerminalDisplay() { Shutdown(); }

int TerminalDisplay::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return ENOSPC;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{out_, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Text the console paints stands in the picture already.
int TerminalDisplay::WriteText(std::string_view cp866, bool inGraphics) {
  if (picture_ && inGraphics && !DirectVideo()) return 0;
  return WriteAll(Cp866ToUtf8(cp866));
}

void TerminalDisplay::WriteReport(std::string_view cp866) {
  if (picture_ && GraphicsOn()) return;
  WriteAll(Cp866ToUtf8(cp866));
}

// The screen is out of sight, so the exit prompt stands as a line of its own.
void TerminalDisplay::ShowKeyPrompt(std::string_view cp866) {
  if (picture_) return;
  WriteAll(Cp866ToUtf8(cp866) + "\r\n");
}

bool TerminalDisplay::IsTerminal() {
  if (terminal_ < 0) terminal_ = isatty(in_) ? 1 : 0;
  return terminal_ == 1;
}

void TerminalDisplay::EnterRawMode() {
  if (rawTried_ || !IsTerminal()) return;
  rawTried_ = true;
  termios mode;
  if (tcgetattr(in_, &mode) != 0) return;
  savedMode = mode;
  rawFd = in_;
  if (mode.c_cc[VERASE] != _POSIX_VDISABLE) eraseChar_ = mode.c_cc[VERASE];
  // Keys one by one, unechoed; Ctrl-C, Ctrl-S and Enter come as bytes.
  // Output processing stays, so line ends keep working.
  mode.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  rawActive = 1;
  if (tcsetattr(in_, TCSANOW, &mode) != 0) rawActive = 0;
}

void TerminalDisplay::Shutdown() {
  EndPictures();
  if (rawFd == in_) RestoreTerminal();
  rawTried_ = false;
}

int TerminalDisplay::NextByte(int timeoutMs) {
  if (pushedBack_ >= 0) {
    const int b = pushedBack_;
    pushedBack_ = -1;
    return b;
  }
  if (pos_ < end_) return buffer_[pos_++];
  if (ended_) return kInputEnded;
  for (;;) {
    if (timeoutMs >= 0) {
      pollfd ready{in_, POLLIN, 0};
      const int r = poll(&ready, 1, timeoutMs);
      if (r == 0) return kTimedOut;
      if (r < 0 && errno == EINTR) {
        if (BreakPending()) return kInterrupted;
        RedrawIfResized();
        continue;
      }
    }
    const ssize_t n = read(in_, buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<int>(n);
      return buffer_[pos_++];
    }
    if (n < 0 && errno == EINTR) {
      if (BreakPending()) return kInterrupted;
      RedrawIfResized();
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{in_, POLLIN, 0};
      poll(&ready, 1, -1);
      continue;
    }
    // The end, or a read error, which ends the input just the same.
    ended_ = true;
    return kInputEnded;
  }
}

bool TerminalDisplay::ReadLine(char* buffer, int capacity, int& length) {
  length = 0;
  std::string raw;
  bool whole = false;
  for (;;) {
    const int b = NextByte(-1);
    if (b < 0) break;
    if (b == '\n') {
      whole = true;
      break;
    }
    raw += static_cast<char>(b);
  }
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  const std::string line = Utf8ToCp866(raw);
  length = static_cast<int>(line.size()) < capacity ? static_cast<int>(line.size()) : capacity;
  if (length > 0) std::memcpy(buffer, line.data(), static_cast<std::size_t>(length));
  return whole;
}

bool TerminalDisplay::KeyPressed() {
  EnterRawMode();
  if (pushedBack_ >= 0 || pos_ < end_ || ended_) return true;
  // Data, the end or an error: a read would not wait.
  pollfd ready{in_, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

// The rest of a key's bytes, each within the sequence timeout.
class TerminalDisplay::SequenceBytes final : public KeyBytes {
 public:
  explicit SequenceBytes(TerminalDisplay& display) : display_(display) {}
  int Next() override { return display_.NextByte(kSequenceTimeoutMs); }
  void PushBack(int b) override { display_.pushedBack_ = b; }

 private:
  TerminalDisplay& display_;
};

KeyEvent TerminalDisplay::ReadKey() {
  EnterRawMode();
  const int b = NextByte(-1);
  if (b == kInputEnded) return {KeyEvent::kEnd, 0};
  if (b < 0) return {KeyEvent::kBreak, 0};
  SequenceBytes rest(*this);
  if (IsTerminal()) {
    if (b == kKeyCtrlC) return {KeyEvent::kBreak, 0};
    if (b == eraseChar_) return {KeyEvent::kChar, kKeyBackspace};
    if (b == '\n') return {KeyEvent::kChar, kKeyEnter};
    if (b == kKeyEsc) return DecodeEscapeKey(rest);
    if (b == 0) return {KeyEvent::kExtended, kExtCtrlAt};
  }
  if (b >= 0x80) return DecodeUtf8Key(b, rest);
  return {KeyEvent::kChar, b};
}

void TerminalDisplay::Delay(unsigned milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    if (BreakPending()) return;
  }
}

TimeOfDay TerminalDisplay::Now() { return SystemTimeOfDay(); }
