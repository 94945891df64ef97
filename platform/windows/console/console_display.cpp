#include "platform/windows/console/console_display.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/break_flag.h"
#include "platform/console/cp866.h"
#include "platform/windows/base/break_event.h"
#include "platform/windows/base/windows_error.h"
#include "platform/windows/console/console_keys.h"

namespace {

// The console's own settings, put back on every way out; the control
// handler's thread may do it while the program's thread runs.
std::atomic<bool> modeSaved{false};
std::atomic<bool> codePageSaved{false};
HANDLE savedInput = nullptr;
DWORD savedMode = 0;
UINT savedCodePage = 0;

}  // namespace

void RestoreConsole() {
  if (modeSaved.exchange(false)) SetConsoleMode(savedInput, savedMode);
  if (codePageSaved.exchange(false)) SetConsoleOutputCP(savedCodePage);
}

ConsoleDisplay::ConsoleDisplay(int graphicsResult)
    : in_(GetStdHandle(STD_INPUT_HANDLE)),
      out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      graphicsResult_(graphicsResult) {}

ConsoleDisplay::~ConsoleDisplay() { Shutdown(); }

void ConsoleDisplay::ReopenStandardHandles() {
  Shutdown();
  in_ = GetStdHandle(STD_INPUT_HANDLE);
  out_ = GetStdHandle(STD_OUTPUT_HANDLE);
  console_ = -1;
}

bool ConsoleDisplay::IsConsole() {
  if (console_ < 0) {
    DWORD mode;
    console_ = in_ != nullptr && in_ != INVALID_HANDLE_VALUE && GetConsoleMode(in_, &mode) ? 1 : 0;
  }
  return console_ == 1;
}

// Keys one by one without the console's echo; Ctrl-C stays the control
// handler's (processed input), so it is the break however the program waits.
void ConsoleDisplay::TakeConsole() {
  if (taken_) return;
  taken_ = true;
  DWORD mode;
  if (out_ != nullptr && GetConsoleMode(out_, &mode)) {
    savedCodePage = GetConsoleOutputCP();
    if (SetConsoleOutputCP(CP_UTF8)) codePageSaved = true;
  }
  if (IsConsole() && GetConsoleMode(in_, &mode)) {
    savedInput = in_;
    savedMode = mode;
    modeSaved = true;
    const DWORD keys = (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE)) |
                       ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
    if (!SetConsoleMode(in_, keys)) modeSaved = false;
  }
}

int ConsoleDisplay::WriteAll(const std::string& bytes) {
  TakeConsole();
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD size = static_cast<DWORD>(bytes.size() - done);
    if (!WriteFile(out_, bytes.data() + done, size, &n, nullptr)) {
      return ErrnoFromWindowsError(GetLastError());
    }
    if (n == 0) return ENOSPC;
    done += n;
  }
  return 0;
}

int ConsoleDisplay::WriteText(std::string_view cp866, bool) { return WriteAll(Cp866ToUtf8(cp866)); }

void ConsoleDisplay::WriteReport(std::string_view cp866) { WriteAll(Cp866ToUtf8(cp866)); }

// The screen is out of sight: on a console the exit prompt stands as a
// line.  From a pipe the output depends on the input's bytes alone.
void ConsoleDisplay::ShowKeyPrompt(std::string_view cp866) {
  if (IsConsole()) WriteAll(Cp866ToUtf8(cp866) + "\r\n");
}

void ConsoleDisplay::Shutdown() {
  if (taken_) RestoreConsole();
  taken_ = false;
}

// Windows cannot wait on a pipe beside an event, and wine does not cancel a
// read that waits on one: a thread of its own reads the piped input, and
// the program waits for its bytes or the break, whichever comes first.
class ConsoleDisplay::PipeReader {
 public:
  explicit PipeReader(HANDLE in) : in_(in), ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    std::thread([this] { Run(); }).detach();
  }
  // Never destroyed: the thread may still wait in its read when the
  // process ends.

  // Moves what came into to; false when nothing came yet.  Sets ended and
  // error once the input is over.
  bool Take(std::string& to, bool& ended, DWORD& error) {
    std::lock_guard<std::mutex> hold(lock_);
    to.swap(bytes_);
    bytes_.clear();
    ended = ended_ && to.empty();
    error = error_;
    if (!ended_) ResetEvent(ready_);
    return !to.empty() || ended;
  }
  HANDLE Ready() const { return ready_; }

 private:
  void Run() {
    for (;;) {
      char chunk[4096];
      DWORD n = 0;
      const bool read = ReadFile(in_, chunk, sizeof chunk, &n, nullptr);
      std::lock_guard<std::mutex> hold(lock_);
      if (read && n > 0) {
        bytes_.append(chunk, n);
      } else {
        // A success with no bytes is the end (a file's, or a pipe's as wine
        // reports it); so is a pipe whose writer is gone.
        const DWORD error = read ? ERROR_SUCCESS : GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) error_ = error;
        ended_ = true;
      }
      SetEvent(ready_);
      if (ended_) return;
    }
  }

  HANDLE in_;
  HANDLE ready_;
  std::mutex lock_;
  std::string bytes_;
  bool ended_ = false;
  DWORD error_ = ERROR_SUCCESS;
};

bool ConsoleDisplay::FillBuffer(bool wait) {
  if (ended_) return false;
  if (reader_ == nullptr) reader_ = new PipeReader(in_);
  for (;;) {
    if (BreakPending()) return false;
    std::string bytes;
    bool ended = false;
    DWORD error = ERROR_SUCCESS;
    if (reader_->Take(bytes, ended, error)) {
      if (ended) {
        if (error != ERROR_SUCCESS) readError_ = ErrnoFromWindowsError(error);
        ended_ = true;
        return false;
      }
      buffer_.swap(bytes);
      pos_ = 0;
      end_ = static_cast<int>(buffer_.size());
      return true;
    }
    if (!wait) return false;
    HANDLE waits[2] = {reader_->Ready(), static_cast<HANDLE>(BreakEvent())};
    WaitForMultipleObjects(waits[1] != nullptr ? 2 : 1, waits, FALSE, INFINITE);
  }
}

// Only what the caller keeps is held: of a longer line the rest is read and
// dropped as it comes.
bool ConsoleDisplay::ReadLine(char* buffer, int capacity, int& length) {
  length = 0;
  const std::size_t keep =
      capacity > 0 ? static_cast<std::size_t>(capacity) * kMaxUtf8PerChar + 1 : 1;
  std::string raw;
  bool cut = false;
  bool whole = false;
  for (;;) {
    if (pos_ == end_ && !FillBuffer()) break;
    const char* from = buffer_.data() + pos_;
    const auto available = static_cast<std::size_t>(end_ - pos_);
    const void* lineEnd = std::memchr(from, '\n', available);
    const std::size_t count =
        lineEnd != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - from)
                           : available;
    const std::size_t room = keep - raw.size();
    raw.append(from, count < room ? count : room);
    if (count > room) cut = true;
    pos_ += static_cast<int>(count);
    if (lineEnd != nullptr) {
      ++pos_;
      whole = true;
      break;
    }
  }
  if (!cut && !raw.empty() && raw.back() == '\r') raw.pop_back();
  const std::string line = Utf8ToCp866(raw);
  length = static_cast<int>(line.size()) < capacity ? static_cast<int>(line.size()) : capacity;
  if (length > 0) std::memcpy(buffer, line.data(), static_cast<std::size_t>(length));
  return whole;
}

bool ConsoleDisplay::KeyPressed() {
  TakeConsole();
  if (pos_ < end_ || ended_) return true;
  if (!IsConsole()) return FillBuffer(false) || ended_;
  // Events that are no key (a release, Shift alone, the mouse) are taken away.
  for (;;) {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!PeekConsoleInputW(in_, &record, 1, &n) || n == 0) return false;
    KeyEvent key;
    if (record.EventType == KEY_EVENT && ConsoleKey(record.Event.KeyEvent, key)) return true;
    ReadConsoleInputW(in_, &record, 1, &n);
  }
}

KeyEvent ConsoleDisplay::ReadKey() {
  TakeConsole();
  if (!IsConsole()) {
    if (pos_ == end_ && !FillBuffer()) {
      return BreakPending() && !ended_ ? KeyEvent{KeyEvent::kBreak, 0}
                                       : KeyEvent{KeyEvent::kEnd, 0};
    }
    const auto b = static_cast<unsigned char>(buffer_[pos_++]);
    if (b < 0x80) return {KeyEvent::kChar, b};
    // The rest of a UTF-8 character, as far as it is at hand.
    std::string sequence(1, static_cast<char>(b));
    while (sequence.size() < 4 && pos_ < end_ && (buffer_[pos_] & 0xC0) == 0x80) {
      sequence += buffer_[pos_++];
    }
    const std::string cp866 = Utf8ToCp866(sequence);
    return {KeyEvent::kChar, cp866.empty() ? '?' : static_cast<unsigned char>(cp866[0])};
  }
  HANDLE waits[2] = {in_, static_cast<HANDLE>(BreakEvent())};
  const DWORD count = waits[1] != nullptr ? 2 : 1;
  for (;;) {
    if (BreakPending()) return {KeyEvent::kBreak, 0};
    const DWORD r = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0 + 1) return {KeyEvent::kBreak, 0};
    if (r != WAIT_OBJECT_0) {
      readError_ = ErrnoFromWindowsError(GetLastError());
      return {KeyEvent::kEnd, 0};
    }
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(in_, &record, 1, &n)) {
      readError_ = ErrnoFromWindowsError(GetLastError());
      return {KeyEvent::kEnd, 0};
    }
    KeyEvent key;
    if (n == 1 && record.EventType == KEY_EVENT && ConsoleKey(record.Event.KeyEvent, key)) {
      return key;
    }
  }
}

// A break ends the pause.
void ConsoleDisplay::Delay(unsigned milliseconds) {
  HANDLE wake = static_cast<HANDLE>(BreakEvent());
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end || BreakPending()) return;
    if (wake == nullptr) {
      Sleep(static_cast<DWORD>(end - now));
    } else {
      WaitForSingleObject(wake, static_cast<DWORD>(end - now));
    }
  }
}

TimeOfDay ConsoleDisplay::Now() { return SystemTimeOfDay(); }
