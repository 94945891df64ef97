#include "platform/console/line_editor.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "numeric/run_error.h"
#include "platform/base/display.h"
#include "platform/base/key_codes.h"
#include "platform/base/os_error.h"
#include "platform/console/console.h"
#include "platform/console/console_fault.h"
#include "platform/console/console_state.h"
#include "platform/console/keyboard.h"

namespace {

// The line editor's part of the console's state.
char previous[kMaxLineLength];  // its first previousLength characters count
int& previousLength = Console().previousLength;
bool& inputEnded = Console().inputEnded;

int InputFault(int err) {
  const int code = RunErrorFromErrno(err);
  NoteConsoleFault(code, err, ConsoleStream::kInput);
  return code;
}

void Remember(const char* line, int length) {
  std::memcpy(previous, line, static_cast<std::size_t>(length));
  previousLength = length;
}

// The line being typed and its echo.
struct Line {
  char* buffer;
  int limit;
  int& length;

  int Add(char c) {
    if (length >= limit) return 0;
    buffer[length++] = c;
    return ConsoleWrite(std::string_view(&c, 1));
  }
  int EraseOne() {
    if (length == 0) return 0;
    --length;
    return ConsoleWrite("\b \b");
  }
  int EraseAll() {
    while (length > 0) {
      if (int rc = EraseOne(); rc != 0) return rc;
    }
    return 0;
  }
  // Characters of the previous line from the same place on.
  int Recall(int count) {
    while (count-- > 0 && length < previousLength && length < limit) {
      if (int rc = Add(previous[length]); rc != 0) return rc;
    }
    return 0;
  }
};

int EditLine(char* buffer, int limit, int& length, bool& ended) {
  Line line{buffer, limit, length};
  for (;;) {
    const KeyEvent key = ReadKeyEvent();
    int rc = 0;
    switch (key.kind) {
      case KeyEvent::kBreak:
        length = 0;
        EchoBreak();
        return kBreak;
      case KeyEvent::kEnd:
        if (const int err = CurrentDisplay().ReadError(); err != 0) {
          length = 0;
          return InputFault(err);
        }
        inputEnded = true;
        ended = true;
        // A line was begun: it is taken, and ends as Enter would end it.
        return length > 0 ? ConsoleWrite("\r\n") : 0;
      case KeyEvent::kExtended:
        if (key.code == kExtDel) rc = line.EraseAll();
        break;
      case KeyEvent::kChar:
        switch (key.code) {
          case kKeyEnter:
            Remember(buffer, length);
            return ConsoleWrite("\r\n");
          case kKeyBackspace:
          case kKeyCtrlS:
            rc = line.EraseOne();
            break;
          case kKeyCtrlA:
          case kKeyEsc:
          case kKeyDelete:
            rc = line.EraseAll();
            break;
          case kKeyCtrlD:
            rc = line.Recall(1);
            break;
          case kKeyCtrlF:
            rc = line.Recall(kMaxLineLength);
            break;
          default:
            if (key.code >= 32 && key.code <= 255) rc = line.Add(static_cast<char>(key.code));
        }
        break;
    }
    if (rc != 0) return rc;
  }
}

// A piped line is echoed, so that the answers stand in the transcript where
// typed ones would.  The screen is shown before a read that may wait, not
// between lines already at hand: a batch of them costs one scroll.
int TakeLine(char* buffer, int limit, int& length, bool& ended) {
  if (!CurrentDisplay().InputAtHand()) PresentScreen();
  const bool whole = CurrentDisplay().ReadLine(buffer, limit, length);
  if (BreakPending()) {
    length = 0;
    EchoBreak();
    return kBreak;
  }
  if (!whole) {
    if (const int err = CurrentDisplay().ReadError(); err != 0) {
      length = 0;
      return InputFault(err);
    }
  }
  length = std::clamp(length, 0, limit);
  Remember(buffer, length);
  if (!whole) {
    inputEnded = true;
    ended = true;
    // Nothing came before the end: no line was taken, none is echoed.
    if (length == 0) return 0;
  }
  if (int rc = ConsoleWrite(std::string_view(buffer, static_cast<std::size_t>(length))); rc != 0) {
    return rc;
  }
  return ConsoleWrite("\r\n");
}

}  // namespace

int ConsoleReadLine(char* buffer, int capacity, int& length, bool& ended) {
  length = 0;
  ended = false;
  if (BreakPending()) {
    EchoBreak();
    return kBreak;
  }
  if (inputEnded) {
    ended = true;
    return 0;
  }
  const int limit = std::clamp(capacity, 0, kMaxLineLength);
  if (CurrentDisplay().TakesLines()) return TakeLine(buffer, limit, length, ended);
  return EditLine(buffer, limit, length, ended);
}
