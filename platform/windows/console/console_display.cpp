#include "platform/windows/console/console_display.h"

#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "platform/base/break_flag.h"
#include "platform/console/console.h"
#include "platform/console/cp866.h"
#include "platform/screen/graph.h"
#include "platform/screen/screen_buffer.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/windows/base/break_event.h"
#include "platform/windows/base/windows_error.h"
#include "platform/windows/console/console_keys.h"
#include "platform/windows/console/console_query.h"

namespace {

// The console's own settings, put back on every way out; the control
// handler's thread may do it while the program's thread runs.
std::atomic<bool> modeSaved{false};
std::atomic<bool> outModeSaved{false};
std::atomic<bool> codePageSaved{false};
HANDLE savedInput = nullptr;
DWORD savedMode = 0;
HANDLE savedOutput = nullptr;
DWORD savedOutMode = 0;
UINT savedCodePage = 0;

// The console's code page for each set the program writes in.
UINT CodePageOf(Charset charset) {
  switch (charset) {
    case Charset::kKoi8R:
      return 20866;
    case Charset::kKoi8U:
      return 21866;
    case Charset::kCp1251:
      return 1251;
    case Charset::kCp866:
      return 866;
    case Charset::kIso8859_5:
      return 28595;
    case Charset::kUtf8:
      break;
  }
  return CP_UTF8;
}

// The bytes of a typed key, one at a time, for the terminal's key decoders.
class TypedBytes final : public KeyBytes {
 public:
  explicit TypedBytes(const std::string& bytes) : bytes_(bytes) {}
  int Next() override {
    return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : -1;
  }
  void PushBack(int) override { --at_; }
  bool AtEnd() const { return at_ >= bytes_.size(); }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

void RestoreConsole() {
  if (modeSaved.exchange(false)) SetConsoleMode(savedInput, savedMode);
  if (outModeSaved.exchange(false)) SetConsoleMode(savedOutput, savedOutMode);
  if (codePageSaved.exchange(false)) SetConsoleOutputCP(savedCodePage);
}

ConsoleDisplay::ConsoleDisplay(int graphicsResult, ConsolePictures pictures, Charset charset)
    : in_(GetStdHandle(STD_INPUT_HANDLE)),
      out_(GetStdHandle(STD_OUTPUT_HANDLE)),
      graphicsResult_(graphicsResult),
      pictures_(pictures),
      charset_(charset) {}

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
    if (SetConsoleOutputCP(CodePageOf(charset_))) codePageSaved = true;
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

// While the picture shows the screen, text of graphics mode is in it.
int ConsoleDisplay::WriteText(std::string_view cp866, bool inGraphics) {
  if (picture_ && inGraphics && !DirectVideo()) return 0;
  return WriteAll(Cp866ToCharset(cp866, charset_));
}

void ConsoleDisplay::WriteReport(std::string_view cp866) {
  if (picture_ && GraphicsOn()) return;
  WriteAll(Cp866ToCharset(cp866, charset_));
}

// The screen out of sight: on a console the exit prompt stands as a line.
// From a pipe the output depends on the input's bytes alone.
void ConsoleDisplay::ShowKeyPrompt(std::string_view cp866) {
  if (!picture_ && IsConsole()) WriteAll(Cp866ToCharset(cp866, charset_) + "\r\n");
}

void ConsoleDisplay::Shutdown() {
  EndPicture();
  if (taken_) RestoreConsole();
  taken_ = false;
}

int ConsoleDisplay::OpenGraphics() {
  if (graphicsResult_ == grOk) StartPicture();
  return graphicsResult_;
}

// Asked once, at the first start of graphics mode, of a console that is
// both the input and the output (the answers come on the input).
void ConsoleDisplay::StartPicture() {
  if (pictureAsked_ || pictures_ == ConsolePictures::kNever) return;
  pictureAsked_ = true;
  DWORD mode;
  if (!IsConsole() || !GetConsoleMode(out_, &mode)) return;
  TakeConsole();
  if (!outModeSaved) {
    savedOutput = out_;
    savedOutMode = mode;
    outModeSaved = true;
  }
  // Escape sequences pass to the console as they are; one that cannot take
  // them gets no questions and no picture.
  if (!SetConsoleMode(out_, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    return;
  }
  const TerminalGrid grid = ReadConsoleGrid(out_);
  TerminalQuestions questions;
  questions.area = true;  // Windows tells no pixels of the console
  questions.sixelLimit = true;
  TerminalAnswers answers;
  KeepTyped(AskConsole(in_, out_, questions, kAnswerWaitMs, answers));
  // Ctrl-C ended the wait: the break, before anything is shown.
  if (!BreakPending()) picture_ = PictureFor(grid, answers);
  // The text alone goes on as the console had it.
  if (!picture_) SetConsoleMode(out_, mode);
}

std::optional<TerminalPicture> ConsoleDisplay::PictureFor(const TerminalGrid& grid,
                                                          const TerminalAnswers& answers) const {
  const bool asked = pictures_ == ConsolePictures::kAsk;
  if (asked && !answers.sixel) return std::nullopt;
  PictureLayout layout = FitPicture(grid, answers.areaWidth, answers.areaHeight);
  if (layout.scale == 0) return std::nullopt;
  // Asked, only a console known to hold the picture gets it.
  if (asked && layout.cellWidth == 0) return std::nullopt;
  layout = LimitPicture(layout, answers.sixelWidth, answers.sixelHeight);
  const TerminalPicture picture{PictureProtocol::kSixel, layout};
  if (!PictureMemoryAtHand(picture)) return std::nullopt;
  return picture;
}

template <typename Make>
void ConsoleDisplay::WritePicture(Make make) {
  std::string bytes;
  try {
    bytes = make();
  } catch (const std::bad_alloc&) {
    picture_.reset();
    WriteAll("\x1b[H\x1b[2J");
    return;
  }
  WriteAll(bytes);
}

void ConsoleDisplay::Present(const Framebuffer& screen, const PixelRect& dirty) {
  if (picture_) WritePicture([&] { return UpdatePicture(*picture_, screen, dirty); });
}

// The last picture stays; what follows goes below it.
void ConsoleDisplay::EndPicture() {
  if (!picture_) return;
  const PixelRect dirty = TakeDirtyRect();
  if (!dirty.Empty()) WritePicture([&] { return UpdatePicture(*picture_, Screen(), dirty); });
  if (picture_) WriteAll(ParkBelowPicture(*picture_));
  picture_.reset();
}

// Keys typed while the console answered, as the keys they stand for.
void ConsoleDisplay::KeepTyped(const std::string& bytes) {
  TypedBytes next(bytes);
  while (!next.AtEnd()) {
    const int b = next.Next();
    if (b == 0x1b) {
      typed_.push_back(DecodeEscapeKey(next));
    } else if (b >= 0x80) {
      typed_.push_back(DecodeUtf8Key(b, next));
    } else if (b == 0x7f) {  // Backspace, as a console taking escape sequences sends it
      typed_.push_back({KeyEvent::kChar, kKeyBackspace});
    } else if (b == '\n') {  // Enter, as wine's console gives it
      typed_.push_back({KeyEvent::kChar, kKeyEnter});
    } else {
      typed_.push_back({KeyEvent::kChar, b});
    }
  }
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
  const std::string line = CharsetToCp866(raw, charset_);
  length = static_cast<int>(line.size()) < capacity ? static_cast<int>(line.size()) : capacity;
  if (length > 0) std::memcpy(buffer, line.data(), static_cast<std::size_t>(length));
  return whole;
}

bool ConsoleDisplay::KeyPressed() {
  TakeConsole();
  if (pos_ < end_ || ended_ || !typed_.empty()) return true;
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
  if (!typed_.empty()) {
    const KeyEvent key = typed_.front();
    typed_.pop_front();
    return key;
  }
  if (!IsConsole()) {
    if (pos_ == end_ && !FillBuffer()) {
      return BreakPending() && !ended_ ? KeyEvent{KeyEvent::kBreak, 0}
                                       : KeyEvent{KeyEvent::kEnd, 0};
    }
    const auto b = static_cast<unsigned char>(buffer_[pos_++]);
    if (b < 0x80) return {KeyEvent::kChar, b};
    if (charset_ != Charset::kUtf8) return DecodeEightBitKey(charset_, b);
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
