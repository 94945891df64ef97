// The window's keys as the program's keys: SDL key presses and typed text
// become characters (code page 866), extended keys with their classic second
// codes, or Ctrl-Break.  Pure translation: no window needed.
//
//   WindowKey k = TranslateKeyDown(event.key.keysym);
//   if (k.action == WindowKey::kKey) queue.Push(k.key);
//   int n = TranslateText(event.text.text, keys, 32);   // typed characters
#pragma once

#include <SDL_keyboard.h>

#include "platform/base/key_codes.h"

struct WindowKey {
  enum Action {
    kNone,              // not a key of the program (letters come as text)
    kKey,               // key holds the program's key
    kToggleFullscreen,  // Alt+Enter: the window's business, not a key
    kScreenshot,        // PrtSc or F12: save the screen, not a key
  } action;
  KeyEvent key;
};

WindowKey TranslateKeyDown(const SDL_Keysym& keysym);

// The characters of one text input event (UTF-8) that code page 866 has, in
// order, at most capacity of them; the others are dropped.  Returns how many.
int TranslateText(const char* utf8, KeyEvent* keys, int capacity);
