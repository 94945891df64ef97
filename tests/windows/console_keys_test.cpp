// The console's keys as the line editor reads them.
#include "platform/windows/console/console_keys.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* name;
  WORD virtualKey;
  wchar_t character;
  DWORD modifiers;
  bool isKey;
  KeyEvent::Kind kind;
  int code;
};

KEY_EVENT_RECORD Press(const KeyCase& c, BOOL down = TRUE) {
  KEY_EVENT_RECORD record{};
  record.bKeyDown = down;
  record.wRepeatCount = 1;
  record.wVirtualKeyCode = c.virtualKey;
  record.uChar.UnicodeChar = c.character;
  record.dwControlKeyState = c.modifiers;
  return record;
}

class ConsoleKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeyTest, BecomesTheKeyTheEditorExpects) {
  const KeyCase& c = GetParam();
  KeyEvent key{KeyEvent::kEnd, -1};
  ASSERT_EQ(ConsoleKey(Press(c), key), c.isKey);
  if (!c.isKey) return;
  EXPECT_EQ(key.kind, c.kind);
  EXPECT_EQ(key.code, c.code);
  // A release is never a key.
  KeyEvent ignored;
  EXPECT_FALSE(ConsoleKey(Press(c, FALSE), ignored));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeyTest,
    testing::Values(KeyCase{"Digit", '1', L'1', 0, true, KeyEvent::kChar, '1'},
                    KeyCase{"CyrillicCapital", 0, L'Ж', SHIFT_PRESSED, true, KeyEvent::kChar, 0x86},
                    KeyCase{"CyrillicSmall", 0, L'я', 0, true, KeyEvent::kChar, 0xEF},
                    KeyCase{"SmallYo", 0, L'ё', 0, true, KeyEvent::kChar, 0xF1},
                    KeyCase{"NotInTheCodePage", 0, L'€', 0, true, KeyEvent::kChar, '?'},
                    KeyCase{"Enter", VK_RETURN, L'\r', 0, true, KeyEvent::kChar, kKeyEnter},
                    KeyCase{"Backspace", VK_BACK, L'\b', 0, true, KeyEvent::kChar, kKeyBackspace},
                    KeyCase{"Esc", VK_ESCAPE, 27, 0, true, KeyEvent::kChar, kKeyEsc},
                    KeyCase{"CtrlCAsAKey", 'C', 3, LEFT_CTRL_PRESSED, true, KeyEvent::kBreak, 0},
                    KeyCase{"ShiftTab", VK_TAB, L'\t', SHIFT_PRESSED, true, KeyEvent::kExtended,
                            kExtShiftTab},
                    KeyCase{"Left", VK_LEFT, 0, 0, true, KeyEvent::kExtended, kExtLeft},
                    KeyCase{"Right", VK_RIGHT, 0, 0, true, KeyEvent::kExtended, kExtRight},
                    KeyCase{"Up", VK_UP, 0, 0, true, KeyEvent::kExtended, kExtUp},
                    KeyCase{"Down", VK_DOWN, 0, 0, true, KeyEvent::kExtended, kExtDown},
                    KeyCase{"Home", VK_HOME, 0, 0, true, KeyEvent::kExtended, kExtHome},
                    KeyCase{"End", VK_END, 0, 0, true, KeyEvent::kExtended, kExtEnd},
                    KeyCase{"Del", VK_DELETE, 0, 0, true, KeyEvent::kExtended, kExtDel},
                    KeyCase{"F1", VK_F1, 0, 0, true, KeyEvent::kExtended, kExtF1},
                    KeyCase{"F10", VK_F10, 0, 0, true, KeyEvent::kExtended, kExtF10},
                    KeyCase{"F12", VK_F12, 0, 0, true, KeyEvent::kExtended, kExtF12},
                    KeyCase{"UnknownKey", VK_APPS, 0, 0, true, KeyEvent::kExtended, kExtUnknown},
                    KeyCase{"ShiftAlone", VK_SHIFT, 0, SHIFT_PRESSED, false, KeyEvent::kEnd, 0},
                    KeyCase{"CapsLockAlone", VK_CAPITAL, 0, 0, false, KeyEvent::kEnd, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
