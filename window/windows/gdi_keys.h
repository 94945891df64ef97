// The Windows window's keys as the program's keys: key presses (virtual
// keys) and typed characters (WM_CHAR's UTF-16) become characters in code
// page 866, extended keys with their classic second codes, or Ctrl-Break.
// Pure translation: no window needed.
//
//   GdiKey k = TranslateVirtualKey(wParam, {ctrl, alt, shift});
//   if (k.action == GdiKey::kKey) queue.Push(k.key);
//   KeyEvent typed;
//   if (TranslateCharacter(wParam, high, typed)) queue.Push(typed);
#pragma once

#include "platform/base/key_codes.h"

struct GdiKey {
  enum Action {
    kNone,              // not a key of the program (characters come as WM_CHAR)
    kKey,               // key holds the program's key
    kToggleFullscreen,  // Alt+Enter: the window's business, not a key
    kScreenshot,        // PrtSc or F12: save the screen, not a key
  } action;
  KeyEvent key;
};

struct KeyModifiers {
  bool ctrl = false, alt = false, shift = false;
};

GdiKey TranslateVirtualKey(unsigned virtualKey, KeyModifiers modifiers);

// One UTF-16 unit of WM_CHAR: true with the key for a character code page
// 866 has.  Controls come as key presses and are left out; so are
// characters the code page lacks.  high keeps the first half of a pair
// between calls.
bool TranslateCharacter(unsigned unit, unsigned& high, KeyEvent& key);
