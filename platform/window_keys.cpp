// Key presses and typed text of the window, translated to the program's keys.
//
// Key presses give only what text input does not: Enter 13, Backspace 8,
// Esc 27, Tab 9, Ctrl+letter 1-26, and the extended keys:
//
//   Home 71  Up 72    PgUp 73  Left 75  Right 77  End 79  Down 80  PgDn 81
//   Ins 82   Del 83   F1-F10 59-68   F11 133  F12 134   Shift+Tab 15
//
// (the keypad's keys too while Num Lock is off).  Ctrl-C and Ctrl-Break are
// the break.  Printable characters come from text input.
#include "platform/window_keys.h"

#include <string_view>

#include "platform/cp866.h"

namespace {

constexpr WindowKey None() { return {WindowKey::kNone, {KeyEvent::kChar, 0}}; }
constexpr WindowKey Char(int code) { return {WindowKey::kKey, {KeyEvent::kChar, code}}; }
constexpr WindowKey Extended(int code) { return {WindowKey::kKey, {KeyEvent::kExtended, code}}; }
constexpr WindowKey Break() { return {WindowKey::kKey, {KeyEvent::kBreak, 0}}; }

// The extended code of a cursor or function key, 0 for any other key.
int ExtendedCode(SDL_Keycode sym, bool numLock) {
  switch (sym) {
    case SDLK_HOME:
      return 71;
    case SDLK_UP:
      return 72;
    case SDLK_PAGEUP:
      return 73;
    case SDLK_LEFT:
      return 75;
    case SDLK_RIGHT:
      return 77;
    case SDLK_END:
      return 79;
    case SDLK_DOWN:
      return 80;
    case SDLK_PAGEDOWN:
      return 81;
    case SDLK_INSERT:
      return 82;
    case SDLK_DELETE:
      return 83;
    case SDLK_F11:
      return 133;
    case SDLK_F12:
      return 134;
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return 59 + (sym - SDLK_F1);
  if (numLock) return 0;  // the keypad types digits, as text
  switch (sym) {
    case SDLK_KP_7:
      return 71;
    case SDLK_KP_8:
      return 72;
    case SDLK_KP_9:
      return 73;
    case SDLK_KP_4:
      return 75;
    case SDLK_KP_6:
      return 77;
    case SDLK_KP_1:
      return 79;
    case SDLK_KP_2:
      return 80;
    case SDLK_KP_3:
      return 81;
    case SDLK_KP_0:
      return 82;
    case SDLK_KP_PERIOD:
      return 83;
    default:
      return 0;
  }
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

  if (sym == SDLK_PRINTSCREEN) return {WindowKey::kScreenshot, {KeyEvent::kChar, 0}};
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
      return Char(ctrl ? 10 : 13);
    case SDLK_BACKSPACE:
      return Char(ctrl ? 127 : 8);
    case SDLK_ESCAPE:
      return Char(27);
    case SDLK_TAB:
      return shift ? Extended(15) : Char(9);
    default:
      break;
  }
  int code = ExtendedCode(sym, (keysym.mod & KMOD_NUM) != 0);
  if (code != 0) return Extended(code);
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
