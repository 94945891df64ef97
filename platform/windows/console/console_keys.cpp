#include "platform/windows/console/console_keys.h"

#include "platform/console/cp866.h"

namespace {

struct ExtendedKey {
  WORD virtualKey;
  int code;
};

// Keys without a character, by their second codes.
constexpr ExtendedKey kExtendedKeys[] = {
    {VK_HOME, kExtHome},     {VK_UP, kExtUp},      {VK_PRIOR, kExtPageUp}, {VK_LEFT, kExtLeft},
    {VK_RIGHT, kExtRight},   {VK_END, kExtEnd},    {VK_DOWN, kExtDown},    {VK_NEXT, kExtPageDown},
    {VK_INSERT, kExtInsert}, {VK_DELETE, kExtDel}, {VK_F11, kExtF11},      {VK_F12, kExtF12},
};

bool IsModifier(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ConsoleKey(const KEY_EVENT_RECORD& record, KeyEvent& key) {
  if (!record.bKeyDown) return false;
  const WORD virtualKey = record.wVirtualKeyCode;
  const wchar_t c = record.uChar.UnicodeChar;
  if (c != 0) {
    // Enter, Backspace, Esc and Tab come as their control characters.
    if (c == L'\n') {
      key = {KeyEvent::kChar, kKeyEnter};
    } else if (c == kKeyCtrlC) {
      key = {KeyEvent::kBreak, 0};
    } else if (virtualKey == VK_TAB && (record.dwControlKeyState & SHIFT_PRESSED) != 0) {
      key = {KeyEvent::kExtended, kExtShiftTab};
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Half of a character beyond the code page's reach: one '?' for the pair.
      if (c >= 0xDC00) return false;
      key = {KeyEvent::kChar, '?'};
    } else {
      const int cp866 = UnicodeToCp866(static_cast<char32_t>(c));
      key = {KeyEvent::kChar, cp866 == kNoCp866 ? '?' : cp866};
    }
    return true;
  }
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    key = {KeyEvent::kExtended, kExtF1 + (virtualKey - VK_F1)};
    return true;
  }
  for (const ExtendedKey& known : kExtendedKeys) {
    if (known.virtualKey == virtualKey) {
      key = {KeyEvent::kExtended, known.code};
      return true;
    }
  }
  if (IsModifier(virtualKey) || virtualKey == 0) return false;
  key = {KeyEvent::kExtended, kExtUnknown};
  return true;
}
