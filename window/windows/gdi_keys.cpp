// Key presses give only what typed characters do not: Enter 13, Backspace 8,
// Esc 27, Tab 9, Ctrl+letter 1-26, and the extended keys (Home 71, Up 72,
// PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83,
// F1-F10 59-68, F11 133, Shift+Tab 15), as the SDL window gives them.
// Windows gives the keypad's keys with Num Lock off as the cursor keys.
#include "window/windows/gdi_keys.h"

#include <windows.h>

#include "platform/console/cp866.h"

namespace {

constexpr GdiKey None() { return {GdiKey::kNone, {KeyEvent::kChar, 0}}; }
constexpr GdiKey Char(int code) { return {GdiKey::kKey, {KeyEvent::kChar, code}}; }
constexpr GdiKey Extended(int code) { return {GdiKey::kKey, {KeyEvent::kExtended, code}}; }
constexpr GdiKey Break() { return {GdiKey::kKey, {KeyEvent::kBreak, 0}}; }

struct ExtendedKey {
  unsigned virtualKey;
  int code;
};

constexpr ExtendedKey kCursorKeys[] = {
    {VK_HOME, kExtHome},     {VK_UP, kExtUp},      {VK_PRIOR, kExtPageUp}, {VK_LEFT, kExtLeft},
    {VK_RIGHT, kExtRight},   {VK_END, kExtEnd},    {VK_DOWN, kExtDown},    {VK_NEXT, kExtPageDown},
    {VK_INSERT, kExtInsert}, {VK_DELETE, kExtDel}, {VK_F11, kExtF11},
};

}  // namespace

GdiKey TranslateVirtualKey(unsigned virtualKey, KeyModifiers modifiers) {
  // F12 too: desktops often take PrtSc for their own screenshots.
  if (virtualKey == VK_SNAPSHOT || virtualKey == VK_F12) {
    return {GdiKey::kScreenshot, {KeyEvent::kChar, 0}};
  }
  if (modifiers.alt && virtualKey == VK_RETURN) {
    return {GdiKey::kToggleFullscreen, {KeyEvent::kChar, 0}};
  }
  if (modifiers.alt && virtualKey == VK_F4) return None();  // closes the window
  if (virtualKey == VK_CANCEL || (modifiers.ctrl && virtualKey == VK_PAUSE)) return Break();
  // Ctrl with Alt is AltGr on many layouts: its characters come typed.
  if (modifiers.ctrl && !modifiers.alt && virtualKey >= 'A' && virtualKey <= 'Z') {
    if (virtualKey == 'C') return Break();
    return Char(static_cast<int>(virtualKey - 'A') + 1);
  }
  switch (virtualKey) {
    case VK_RETURN:
      return Char(modifiers.ctrl ? 10 : kKeyEnter);  // Ctrl-Enter: a line feed
    case VK_BACK:
      return Char(modifiers.ctrl ? kKeyDelete : kKeyBackspace);
    case VK_ESCAPE:
      return Char(kKeyEsc);
    case VK_TAB:
      return modifiers.shift ? Extended(kExtShiftTab) : Char(kKeyTab);
    default:
      break;
  }
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    return Extended(kExtF1 + static_cast<int>(virtualKey - VK_F1));
  }
  for (const ExtendedKey& key : kCursorKeys) {
    if (key.virtualKey == virtualKey) return Extended(key.code);
  }
  return None();
}

bool TranslateCharacter(unsigned unit, unsigned& high, KeyEvent& key) {
  char32_t code = unit;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    high = unit;
    return false;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (high == 0) return false;
    code = 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00);
  }
  high = 0;
  if (code < 0x20 || code == 0x7F) return false;  // controls come as key presses
  const int byte = UnicodeToCp866(code);
  if (byte == kNoCp866) return false;
  key = {KeyEvent::kChar, byte};
  return true;
}
