#include "platform/terminal/terminal_display.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/base/break_flag.h"
#include "platform/base/break_wait.h"
#include "platform/console/console.h"
#include "platform/console/cp866.h"
#include "platform/screen/graph.h"
#include "platform/terminal/terminal_keys.h"

namespace {

// The terminal's own mode, put back on every way out.  One terminal is in
// raw mode at a time.
volatile std::sig_atomic_t rawActive = 0;
volatile std::sig_atomic_t suspended = 0;     // raw mode given back for a stop
volatile std::sig_atomic_t redrawWanted = 0;  // continued: show the line again
int rawFd = -1;
termios savedMode;
termios rawMode;

}  // namespace

void RestoreTerminal() {
  suspended = 0;
  if (rawActive != 0) {
    tcsetattr(rawFd, TCSANOW, &savedMode);
    rawActive = 0;
  }
}

void SuspendTerminal() {
  if (rawActive == 0) return;
  tcsetattr(rawFd, TCSANOW, &savedMode);
  rawActive = 0;
  suspended = 1;
}

void ResumeTerminal() {
  if (suspended == 0 && rawActive == 0) return;
  suspended = 0;
  rawActive = 1;
  if (tcsetattr(rawFd, TCSANOW, &rawMode) != 0) rawActive = 0;
  redrawWanted = 1;
}

TerminalDisplay::TerminalDisplay(int inputFd, int outputFd, int graphicsResult,
                                 TerminalPictures pictures, TerminalCharsets charsets)
    : in_(inputFd),
      out_(outputFd),
      graphicsResult_(graphicsResult),
      pictures_(pictures),
      charsets_(charsets) {}

TerminalDisplay::~TerminalDisplay() { Shutdown(); }

int TerminalDisplay::WriteAll(std::string_view bytes) {
  const int fd = pictureOut_ >= 0 ? pictureOut_ : out_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      return ENOSPC;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (fd == out_) {
        pollfd ready{out_, POLLOUT, 0};
        poll(&ready, 1, -1);
      } else if (!WaitToWrite(fd)) {
        stalled_ = true;
        return 0;
      }
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

bool TerminalDisplay::WaitToWrite(int fd) {
  if (stalled_) return false;
  int input = in_;  // -1 once it has ended: poll then passes it over
  for (;;) {
    if (BreakPending()) return false;
    pollfd ready[3] = {{fd, POLLOUT, 0}, {input, POLLIN, 0}, {BreakFd(), POLLIN, 0}};
    const int r = poll(ready, 3, -1);
    if (r < 0 && errno != EINTR) return true;  // the write will tell
    if (r < 0) continue;
    if (ready[0].revents != 0) return true;
    if (ready[1].revents == 0) continue;
    char typed[512];
    const ssize_t n = (ready[1].revents & POLLIN) != 0 ? read(in_, typed, sizeof typed) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // its end (or hangup) is for the key reader to find
      input = -1;
      continue;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (typed[i] == kKeyCtrlC && rawFd == in_) {
        RequestBreak();
      } else if (ahead_.size() < sizeof buffer_) {
        ahead_ += typed[i];
      }
    }
  }
}

// Text the console paints stands in the picture already.
int TerminalDisplay::WriteText(std::string_view cp866, bool inGraphics) {
  if (ShowsScreen() && inGraphics && !DirectVideo()) return 0;
  if (IsTerminal()) Track(cp866);
  return WriteAll(Shown(cp866));
}
// The line as the terminal shows it, cell by cell, as the teletype moves.
void TerminalDisplay::Track(std::string_view cp866) {
  for (char c : cp866) {
    switch (c) {
      case '\a':
        break;
      case '\b':
        if (column_ > 0) --column_;
        break;
      case '\r':
        column_ = 0;
        break;
      case '\n':
        typedLine_.clear();
        column_ = 0;
        break;
      default:
        if (column_ < typedLine_.size()) {
          typedLine_[column_++] = c;
        } else if (typedLine_.size() < kMaxRedrawLength) {
          typedLine_ += c;
          ++column_;
        }
    }
  }
}

// After a stop the screen may hold the shell's lines: the line being typed
// is written again from its start, the cursor where it was.
void TerminalDisplay::RedrawIfResumed() {
  if (redrawWanted == 0) return;
  redrawWanted = 0;
  if (rawFd != in_ || !isatty(out_)) return;
  if (picture_) {  // the whole picture again, where the shell may have written
    WriteAll(ShowPicture(*picture_, Screen()));
    return;
  }
  if (cells_) {
    WriteAll(RefreshCells(*cells_, true));
    return;
  }
  if (typedLine_.empty()) return;
  std::string again = "\r" + Shown(typedLine_);
  again.append(typedLine_.size() - column_, '\b');
  WriteAll(again);
}

// The report is painted on the screen.  The cells end with it, so that the
// plain words on standard error go below them rather than into them.
void TerminalDisplay::WriteReport(std::string_view cp866) {
  if (cells_ && GraphicsOn()) {
    EndPictures();
    return;
  }
  if (ShowsScreen() && GraphicsOn()) return;
  WriteAll(Shown(cp866));
}

// The screen is out of sight, so the exit prompt stands as a line of its own:
// on a terminal only.  From a pipe or file the output must depend on the
// input's bytes alone, and whether the key is already in when the prompt
// comes depends on the writer's speed.
void TerminalDisplay::ShowKeyPrompt(std::string_view cp866) {
  if (ShowsScreen() || !IsTerminal()) return;
  WriteAll(Shown(cp866) + "\r\n");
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
  // Raw mode turns the terminal's signal characters into bytes; where its
  // own mode had them, the program acts on them itself (but Ctrl-C, the
  // break).
  if ((mode.c_lflag & ISIG) != 0) {
    if (mode.c_cc[VSUSP] != _POSIX_VDISABLE) suspendChar_ = mode.c_cc[VSUSP];
    if (mode.c_cc[VQUIT] != _POSIX_VDISABLE) quitChar_ = mode.c_cc[VQUIT];
  }
  // Keys one by one, unechoed; Ctrl-C, Ctrl-S and Enter come as bytes.
  // Output processing stays, so line ends keep working.
  mode.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  mode.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  rawMode = mode;
  rawActive = 1;
  if (tcsetattr(in_, TCSANOW, &mode) != 0) rawActive = 0;
}

void TerminalDisplay::Shutdown() {
  EndPictures();
  if (rawFd == in_) RestoreTerminal();
  rawTried_ = false;
  if (pictureOut_ >= 0) close(pictureOut_);
  pictureOut_ = -1;
}

// Waits for input (timeoutMs < 0: as long as it takes) and reads what
// came.  False with result kTimedOut, kInterrupted or kInputEnded when no
// byte came.
bool TerminalDisplay::FillBuffer(int timeoutMs, int& result) {
  if (!ahead_.empty()) {
    end_ = static_cast<int>(ahead_.size());
    std::memcpy(buffer_, ahead_.data(), ahead_.size());
    pos_ = 0;
    ahead_.clear();
    return true;
  }
  for (;;) {
    RedrawIfResumed();
    RedrawIfResized();
    switch (WaitUntilReady(in_, POLLIN, timeoutMs)) {
      case WaitResult::kBreak:
        result = kInterrupted;
        return false;
      case WaitResult::kTimedOut:
        result = kTimedOut;
        return false;
      case WaitResult::kSignal:
        continue;
      case WaitResult::kReady:
        break;
    }
    const ssize_t n = read(in_, buffer_, sizeof buffer_);
    if (n > 0) {
      pos_ = 0;
      end_ = static_cast<int>(n);
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // A terminal that hung up answers EIO: that is its end, not a fault.
    if (n < 0 && !(errno == EIO && IsTerminal())) readError_ = errno;
    ended_ = true;
    result = kInputEnded;
    return false;
  }
}

int TerminalDisplay::NextByte(int timeoutMs) {
  if (pushedBack_ >= 0) {
    const int b = pushedBack_;
    pushedBack_ = -1;
    return b;
  }
  if (pos_ < end_) return buffer_[pos_++];
  if (ended_) return kInputEnded;
  int result = kInputEnded;
  if (!FillBuffer(timeoutMs, result)) return result;
  return buffer_[pos_++];
}

// Only what the caller keeps is held: of a longer line the rest is read and
// dropped as it comes.  The kept bytes decode to the same characters as the
// whole line would, since each character takes at most 4 of them.
bool TerminalDisplay::ReadLine(char* buffer, int capacity, int& length) {
  length = 0;
  const std::size_t keep =
      capacity > 0 ? static_cast<std::size_t>(capacity) * kMaxUtf8PerChar + 1 : 1;
  std::string raw;
  bool cut = false;  // bytes beyond keep were dropped
  bool whole = false;
  for (;;) {
    if (pushedBack_ < 0 && pos_ == end_) {
      int result = kInputEnded;
      if (ended_ || !FillBuffer(-1, result)) break;
    }
    if (pushedBack_ >= 0) {
      if (pushedBack_ == '\n') {
        pushedBack_ = -1;
        whole = true;
        break;
      }
      if (raw.size() < keep) raw += static_cast<char>(pushedBack_);
      pushedBack_ = -1;
      continue;
    }
    const unsigned char* from = buffer_ + pos_;
    const auto available = static_cast<std::size_t>(end_ - pos_);
    const void* lineEnd = std::memchr(from, '\n', available);
    const std::size_t count =
        lineEnd != nullptr
            ? static_cast<std::size_t>(static_cast<const unsigned char*>(lineEnd) - from)
            : available;
    const std::size_t room = keep - raw.size();
    raw.append(reinterpret_cast<const char*>(from), count < room ? count : room);
    if (count > room) cut = true;
    pos_ += static_cast<int>(count);
    if (lineEnd != nullptr) {
      ++pos_;
      whole = true;
      break;
    }
  }
  if (!cut && !raw.empty() && raw.back() == '\r') raw.pop_back();
  const std::string line = CharsetToCp866(raw, charsets_.input);
  length = static_cast<int>(line.size()) < capacity ? static_cast<int>(line.size()) : capacity;
  if (length > 0) std::memcpy(buffer, line.data(), static_cast<std::size_t>(length));
  return whole;
}

bool TerminalDisplay::KeyPressed() {
  EnterRawMode();
  if (pushedBack_ >= 0 || pos_ < end_ || !ahead_.empty() || ended_) return true;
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

// To the terminal's foreground job, as the terminal sends it, where that is
// ours; else (a terminal that is not the controlling one) to this process.
void TerminalDisplay::SignalAsTheTerminal(int signal) {
  const pid_t job = tcgetpgrp(in_);
  if (job > 0 && job == getpgrp()) {
    kill(-job, signal);
  } else {
    raise(signal);
  }
}

KeyEvent TerminalDisplay::ReadKey() {
  EnterRawMode();
  int b = NextByte(-1);
  // Suspended, the run goes on at the next key after fg; a quit character
  // whose signal is ignored or handled is no key either.
  while (IsTerminal() && b >= 0 && (b == suspendChar_ || b == quitChar_)) {
    SignalAsTheTerminal(b == suspendChar_ ? SIGTSTP : SIGQUIT);
    b = NextByte(-1);
  }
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
  if (b >= 0x80 && charsets_.input != Charset::kUtf8) return DecodeEightBitKey(charsets_.input, b);
  if (b >= 0x80) return DecodeUtf8Key(b, rest);
  return {KeyEvent::kChar, b};
}

// A break ends the pause.
void TerminalDisplay::Delay(unsigned milliseconds) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long end = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + milliseconds;
  for (;;) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = end - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
    if (left <= 0) return;
    if (WaitUntilReady(-1, 0, static_cast<int>(left)) == WaitResult::kBreak) return;
  }
}

TimeOfDay TerminalDisplay::Now() { return SystemTimeOfDay(); }
