// The console's key events as the bytes a terminal sends, and a terminal's
// answers read out of them as wine's console delivers them.
#include "platform/windows/console/console_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

KEY_EVENT_RECORD Event(wchar_t character, DWORD modifiers = 0, BOOL down = TRUE, WORD repeat = 1,
                       WORD virtualKey = 0) {
  KEY_EVENT_RECORD record{};
  record.bKeyDown = down;
  record.wRepeatCount = repeat;
  record.wVirtualKeyCode = virtualKey;
  record.uChar.UnicodeChar = character;
  record.dwControlKeyState = modifiers;
  return record;
}

TEST(ConsoleEventBytes, AreTheBytesATerminalWouldSend) {
  struct Case {
    const char* what;
    KEY_EVENT_RECORD record;
    std::string bytes;
  } cases[] = {
      {"a character", Event(L'7'), "7"},
      {"its release", Event(L'7', 0, FALSE), ""},
      {"Alt alone", Event(0, LEFT_ALT_PRESSED, TRUE, 1, VK_MENU), ""},
      {"with Alt: after an ESC", Event(L'[', LEFT_ALT_PRESSED), "\x1b["},
      {"with the right Alt", Event(L'x', RIGHT_ALT_PRESSED), "\x1bx"},
      {"ESC itself", Event(0x1b), "\x1b"},
      {"ESC with Alt: one ESC", Event(0x1b, LEFT_ALT_PRESSED), "\x1b"},
      {"Cyrillic", Event(L'\x0436'), "\xd0\xb6"},
      {"repeated", Event(L'a', 0, TRUE, 3), "aaa"},
      {"Enter", Event(L'\r'), "\r"},
  };
  for (const Case& c : cases) {
    wchar_t high = 0;
    EXPECT_EQ(ConsoleEventBytes(c.record, high), c.bytes) << c.what;
  }
  // A character beyond 16 bits comes in two halves; a second half alone
  // is dropped.
  wchar_t high = 0;
  EXPECT_EQ(ConsoleEventBytes(Event(0xD83D), high), "");
  EXPECT_EQ(ConsoleEventBytes(Event(0xDE00), high), "\xf0\x9f\x98\x80");
  EXPECT_EQ(ConsoleEventBytes(Event(0xDE00), high), "");
}

// wine's console on a Unix terminal turns ESC [ into Alt+[ and keeps the
// rest as characters, with Shift and Alt alone among them.
std::vector<KEY_EVENT_RECORD> AsWineGivesIt(const std::string& answer) {
  std::vector<KEY_EVENT_RECORD> events;
  for (std::size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] == '\x1b') {
      events.push_back(Event(0, LEFT_ALT_PRESSED, TRUE, 1, VK_MENU));
      events.push_back(Event(static_cast<wchar_t>(answer[++i]), LEFT_ALT_PRESSED));
      events.push_back(Event(static_cast<wchar_t>(answer[i]), LEFT_ALT_PRESSED, FALSE));
      events.push_back(Event(0, 0, FALSE, 1, VK_MENU));
      continue;
    }
    if (answer[i] == '?') events.push_back(Event(0, SHIFT_PRESSED, TRUE, 1, VK_SHIFT));
    events.push_back(Event(static_cast<wchar_t>(answer[i])));
    events.push_back(Event(static_cast<wchar_t>(answer[i]), 0, FALSE));
  }
  return events;
}

TEST(ConsoleEventBytes, CarryXtermsAnswersThroughWinesConsole) {
  // xterm's answers to the console's questions, and a key typed after them.
  const std::string sent = "\x1b[4;585;720t\x1b[?2;0;720;585S\x1b[?63;1;2;4;6;9;15;16;22;28c";
  std::vector<KEY_EVENT_RECORD> events = AsWineGivesIt(sent);
  events.push_back(Event(L'0'));
  AnswerCollector collector;
  wchar_t high = 0;
  for (const KEY_EVENT_RECORD& event : events) collector.Take(ConsoleEventBytes(event, high));
  EXPECT_TRUE(collector.Done());
  EXPECT_TRUE(collector.answers.sixel);
  EXPECT_EQ(collector.answers.areaWidth, 720);
  EXPECT_EQ(collector.answers.areaHeight, 585);
  EXPECT_EQ(collector.answers.sixelWidth, 720);
  EXPECT_EQ(collector.Finish(), "0");
}

}  // namespace
