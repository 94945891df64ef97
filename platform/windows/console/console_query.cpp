#include "platform/windows/console/console_query.h"

#include "platform/base/break_flag.h"
#include "platform/console/cp866.h"
#include "platform/windows/base/break_event.h"

namespace {

bool WriteWhole(HANDLE out, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    if (!WriteFile(out, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n,
                   nullptr) ||
        n == 0) {
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

TerminalGrid ReadConsoleGrid(HANDLE out) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return {};
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns <= 0 || rows <= 0) return {info.dwSize.X, info.dwSize.Y, 0, 0};
  return {columns, rows, 0, 0};
}

std::string ConsoleEventBytes(const KEY_EVENT_RECORD& record, wchar_t& high) {
  std::string bytes;
  if (!record.bKeyDown) return bytes;
  const wchar_t c = record.uChar.UnicodeChar;
  if (c == 0) return bytes;
  if (c >= 0xD800 && c <= 0xDBFF) {
    high = c;
    return bytes;
  }
  char32_t full = c;
  if (c >= 0xDC00 && c <= 0xDFFF) {
    if (high == 0) return bytes;  // half of a pair whose first half was lost
    full = 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (c - 0xDC00);
  }
  high = 0;
  if ((record.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && c != 0x1b) {
    bytes += '\x1b';
  }
  const WORD repeat = record.wRepeatCount > 0 ? record.wRepeatCount : 1;
  std::string one;
  AppendUtf8(one, full);
  for (WORD i = 0; i < repeat; ++i) bytes += one;
  return bytes;
}

std::string AskConsole(HANDLE in, HANDLE out, TerminalQuestions questions, int timeoutMs,
                       TerminalAnswers& answers) {
  answers = TerminalAnswers{};
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode)) return {};
  // The answers as characters, unechoed and at once; Ctrl-C stays the
  // control handler's.
  const DWORD asking = (mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                       ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT;
  const bool vt = SetConsoleMode(in, asking) != 0;
  CONSOLE_SCREEN_BUFFER_INFO before;
  const bool placed = GetConsoleScreenBufferInfo(out, &before) != 0;
  if (!WriteWhole(out, QuestionsText(questions))) {
    if (vt) SetConsoleMode(in, mode);
    return {};
  }
  // A console that takes the questions for text moved its cursor: wine's
  // keeps them in the row and writes them out again with the row's next
  // change, so the terminal behind it would answer twice.  They are wiped.
  CONSOLE_SCREEN_BUFFER_INFO after;
  if (placed && GetConsoleScreenBufferInfo(out, &after)) {
    const COORD from = before.dwCursorPosition;
    const COORD to = after.dwCursorPosition;
    const long cells = (static_cast<long>(to.Y) - from.Y) * after.dwSize.X + (to.X - from.X);
    if (cells > 0) {
      DWORD wiped = 0;
      FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(cells), from, &wiped);
      SetConsoleCursorPosition(out, from);
    }
  }

  AnswerCollector collector;
  wchar_t high = 0;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  const ULONGLONG graceEnd = deadline + kAnswerGraceMs;
  HANDLE waits[2] = {in, static_cast<HANDLE>(BreakEvent())};
  const DWORD count = waits[1] != nullptr ? 2 : 1;
  for (;;) {
    if (collector.Done() || BreakPending()) break;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline && !collector.Begun()) break;
    if (now >= graceEnd) break;
    const ULONGLONG until = now < deadline ? deadline : graceEnd;
    const DWORD r = WaitForMultipleObjects(count, waits, FALSE, static_cast<DWORD>(until - now));
    if (r == WAIT_TIMEOUT) continue;  // the deadline: one more look
    if (r != WAIT_OBJECT_0) break;    // the break (seen above) or a failure
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(in, records, 64, &n)) break;
    std::string bytes;
    for (DWORD i = 0; i < n; ++i) {
      if (records[i].EventType == KEY_EVENT) {
        bytes += ConsoleEventBytes(records[i].Event.KeyEvent, high);
      }
    }
    collector.Take(bytes);
  }
  if (vt) SetConsoleMode(in, mode);
  answers = collector.answers;
  return collector.Finish();
}
