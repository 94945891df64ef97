// Key presses and typed text of the window, translated to the program's keys.
//
// Key presses give only what text input does not: Enter 13, Backspace 8,
// Esc 27, Tab 9, Ctrl+letter 1-26, and the extended keys:
//
//   Home 71  Up 72    PgUp 73  Left 75  Right 77  End 79  Down 80  PgDn 81
//   Ins 82   Del 83   F1-F10 59-68   F11 133   Shift+Tab 15
//
// (the keypad's keys too while Num Lock is off).  Ctrl-C and Ctrl-Break are
// the break.  PrtSc and F12 save a picture of the screen.  Printable
// characters come from text input.
#include "window/window_keys.h"

#include <cstddef>
#include <string_view>

#include "platform/console/cp866.h"

namespace {

constexpr WindowKey None() { return {WindowKey::kNone, {KeyEvent::kChar, 0}}; }
constexpr WindowKey Char(int code) { return {WindowKey::kKey, {KeyEvent::kChar, code}}; }
constexpr WindowKey Extended(int code) { return {WindowKey::kKey, {KeyEvent::kExtended, code}}; }
constexpr WindowKey Break() { return {WindowKey::kKey, {KeyEvent::kBreak, 0}}; }

struct ExtendedKey {
  SDL_Keycode sym;
  int code;
};

// The cursor and editing keys, and F11 (F1-F10 are a range).
constexpr ExtendedKey kCursorKeys[] = {
    {SDLK_HOME, kExtHome},     {SDLK_UP, kExtUp},
    {SDLK_PAGEUP, kExtPageUp}, {SDLK_LEFT, kExtLeft},
    {SDLK_RIGHT, kExtRight},   {SDLK_END, kExtEnd},
    {SDLK_DOWN, kExtDown},     {SDLK_PAGEDOWN, kExtPageDown},
    {SDLK_INSERT, kExtInsert}, {SDLK_DELETE, kExtDel},
    {SDLK_F11, kExtF11},
};

// The keypad's keys while Num Lock is off; with it on they type digits.
constexpr ExtendedKey kKeypadKeys[] = {
    {SDLK_KP_7, kExtHome},     {SDLK_KP_8, kExtUp},       {SDLK_KP_9, kExtPageUp},
    {SDLK_KP_4, kExtLeft},     {SDLK_KP_6, kExtRight},    {SDLK_KP_1, kExtEnd},
    {SDLK_KP_2, kExtDown},     {SDLK_KP_3, kExtPageDown}, {SDLK_KP_0, kExtInsert},
    {SDLK_KP_PERIOD, kExtDel},
};

template <std::size_t N>
int Find(const ExtendedKey (&table)[N], SDL_Keycode sym) {
  for (const ExtendedKey& key : table) {
    if (key.sym == sym) return key.code;
  }
  return kExtUnknown;
}

// The extended code of a cursor or function key, kExtUnknown for any other.
int ExtendedCode(SDL_Keycode sym, bool numLock) {
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return kExtF1 + (sym - SDLK_F1);
  const int code = Find(kCursorKeys, sym);
  if (code != kExtUnknown || numLock) return code;
  return Find(kKeypadKeys, sym);
}

// The letter of a Ctrl+letter, 0 for none.  Under a non-Latin layout the
// key's symbol is no Latin letter; its place on the keyboard still is.
int ControlLetter(const SDL_Keysym& keysym) {
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return 'a' + (keysym.sym - SDLK_a);
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    return 'a' + (keysym.scancode - SDL_SCANCODE_A);
  }
  return 0;
}

}  // namespace

WindowKey TranslateKeyDown(const SDL_Keysym& keysym) {
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
  const SDL_Keycode sym = keysym.sym;

  // F12 too: desktops often take PrtSc for their own screenshots.
  if (sym == SDLK_PRINTSCREEN || sym == SDLK_F12)
    return {WindowKey::kScreenshot, {KeyEvent::kChar, 0}};
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    return {WindowKey::kToggleFullscreen, {KeyEvent::kChar, 0}};
  }
  if (ctrl && (sym == SDLK_PAUSE || sym == SDLK_CANCEL)) return Break();
  if (ctrl) {
    int letter = ControlLetter(keysym);
    if (letter == 'c') return Break();
    if (letter != 0) return Char(letter - 'a' + 1);
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Char(ctrl ? 10 : kKeyEnter);  // Ctrl-Enter: a line feed
    case SDLK_BACKSPACE:
      return Char(ctrl ? kKeyDelete : kKeyBackspace);
    case SDLK_ESCAPE:
      return Char(kKeyEsc);
    case SDLK_TAB:
      return shift ? Extended(kExtShiftTab) : Char(kKeyTab);
    default:
      break;
  }
  int code = ExtendedCode(sym, (keysym.mod & KMOD_NUM) != 0);
  if (code != kExtUnknown) return Extended(code);
  return None();
}

int TranslateText(const char* utf8, KeyEvent* keys, int capacity) {
  const std::string_view text(utf8);
  int count = 0;
  std::size_t pos = 0;
  while (pos < text.size() && count < capacity) {
    const char32_t code = NextUtf8(text, pos);
    if (code == kBadUtf8 || code < 0x20 || code == 0x7F) continue;  // controls come as key presses
    const int byte = UnicodeToCp866(code);
    if (byte != kNoCp866) keys[count++] = {KeyEvent::kChar, byte};
  }
  return count;
}
