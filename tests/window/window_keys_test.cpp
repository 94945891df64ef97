// The window's key presses and typed text as the program's keys.
#include "window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name becomes the test's suffix, so it must be unique in the table and hold only characters
// GoogleTest accepts there. Kind and code count only when the action is kKey, and the code not
// even then for kBreak; such rows fill them with placeholders.
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  Uint16 mod;
  WindowKey::Action action;
  KeyEvent::Kind kind;
  int code;
};

class TranslateKeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TranslateKeyDownTest, GivesTheClassicCode) {
  const KeyCase& c = GetParam();
  SDL_Keysym keysym{c.scancode, c.sym, c.mod, 0};
  WindowKey key = TranslateKeyDown(keysym);
  // Stops the test here on a mismatch, since the key below has a meaning only for the expected
  // action.
  ASSERT_EQ(key.action, c.action);
  if (c.action == WindowKey::kKey) {
    EXPECT_EQ(key.key.kind, c.kind);
    if (c.kind != KeyEvent::kBreak) {
      EXPECT_EQ(key.key.code, c.code);
    }
  }
}

// Short names that keep most rows of the table to one line.
constexpr auto kKey = WindowKey::kKey;
constexpr auto kChar = KeyEvent::kChar;
constexpr auto kExt = KeyEvent::kExtended;

// Control characters and Ctrl with a letter come as kChar, the letter's place in the alphabet
// being its code: D gives 4, S 19, Z 26. Cursor and function keys come as kExtended with their own
// codes, where F1 to F10 run from 59 to 68 but F11 is 133. Ctrl+C is the exception among the
// letters, a kBreak and not code 3. Keys that also arrive as typed text must give kNone, or they
// would count twice; so keypad 8 is Up with Num Lock off and nothing with it on.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateKeyDownTest,
    testing::Values(
        KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, kKey, kChar, 13},
        KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, kKey, kChar, 13},
        KeyCase{"CtrlEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, kKey, kChar, 10},
        KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, kKey, kChar, 8},
        KeyCase{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, kKey, kChar, 27},
        KeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, kKey, kChar, 9},
        KeyCase{"ShiftTab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, kKey, kExt, 15},
        KeyCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, kKey, kExt, 71},
        KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, kKey, kExt, 72},
        KeyCase{"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, kKey, kExt, 73},
        KeyCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, kKey, kExt, 75},
        KeyCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, kKey, kExt, 77},
        KeyCase{"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, kKey, kExt, 79},
        KeyCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, kKey, kExt, 80},
        KeyCase{"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, kKey, kExt, 81},
        KeyCase{"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, kKey, kExt, 82},
        KeyCase{"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, kKey, kExt, 83},
        KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, kKey, kExt, 59},
        KeyCase{"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, kKey, kExt, 68},
        KeyCase{"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, kKey, kExt, 133},
        KeyCase{"KeypadUpNumLockOff", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, kKey, kExt, 72},
        KeyCase{"KeypadDelNumLockOff", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, kKey,
                kExt, 83},
        KeyCase{"KeypadDigitIsText", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, WindowKey::kNone,
                kChar, 0},
        KeyCase{"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, kKey, kChar, 1},
        KeyCase{"CtrlD", SDL_SCANCODE_D, SDLK_d, KMOD_RCTRL, kKey, kChar, 4},
        KeyCase{"CtrlF", SDL_SCANCODE_F, SDLK_f, KMOD_LCTRL, kKey, kChar, 6},
        KeyCase{"CtrlS", SDL_SCANCODE_S, SDLK_s, KMOD_LCTRL, kKey, kChar, 19},
        KeyCase{"CtrlZ", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, kKey, kChar, 26},
        // Under a Russian layout Ctrl+A's key gives the symbol of Ф.
        KeyCase{"CtrlAUnderCyrillic", SDL_SCANCODE_A, 0x0444, KMOD_LCTRL, kKey, kChar, 1},
        KeyCase{"CtrlC", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, kKey, KeyEvent::kBreak, 0},
        KeyCase{"CtrlBreak", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, kKey, KeyEvent::kBreak, 0},
        KeyCase{"AltEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT,
                WindowKey::kToggleFullscreen, kChar, 0},
        KeyCase{"PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE,
                WindowKey::kScreenshot, kChar, 0},
        // Where the desktop takes PrtSc for itself.
        KeyCase{"F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, WindowKey::kScreenshot, kChar, 0},
        KeyCase{"LetterIsText", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, WindowKey::kNone, kChar, 0},
        KeyCase{"PauseAlone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, WindowKey::kNone, kChar,
                0},
        KeyCase{"ShiftAlone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, WindowKey::kNone,
                kChar, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The bytes are the codes expected in order; characters to be dropped simply have no entry.
struct TextCase {
  const char* utf8;
  std::vector<int> bytes;
};

class TranslateTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TranslateTextTest, Cp866OrNothing) {
  // The longest row has 8 characters, so the capacity of 32 plays no part here; StopsAtCapacity
  // covers that limit.
  KeyEvent keys[32];
  int count = TranslateText(GetParam().utf8, keys, 32);
  std::vector<int> bytes;
  // Only the first count entries are read, as nothing has set the others.
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(keys[i].kind, KeyEvent::kChar);
    bytes.push_back(keys[i].code);
  }
  // Comparing whole vectors checks the number of keys, their order and their codes at once.
  EXPECT_EQ(bytes, GetParam().bytes);
}

// The Cyrillic row takes the ends of each run of the code page: the small letters break after п at
// 0xAF and go on with р at 0xE0, so one fixed offset cannot serve them all. The malformed rows
// show that bad bytes give no key and do not swallow what follows, as the z after the overlong
// slash is still read. The cut sequence ends right at the terminating zero, which decoding must
// not pass.
INSTANTIATE_TEST_SUITE_P(
    Texts, TranslateTextTest,
    testing::Values(TextCase{"1 10", {'1', ' ', '1', '0'}},
                    TextCase{"АЯапряЁё", {0x80, 0x9F, 0xA0, 0xAF, 0xE0, 0xEF, 0xF0, 0xF1}},
                    TextCase{"a€b", {'a', 'b'}},       // no euro sign in the code page
                    TextCase{"x\ty\x7f", {'x', 'y'}},  // controls come as key presses
                    TextCase{"\xD0", {}},              // a cut sequence
                    TextCase{"\xC0\xAFz", {'z'}},      // an overlong slash
                    TextCase{"", {}}));

// Three characters meet room for two: the result is the number stored, not the number needed, and
// a third write would land outside the array.
TEST(TranslateTextTest, StopsAtCapacity) {
  KeyEvent keys[2];
  EXPECT_EQ(TranslateText("abc", keys, 2), 2);
  EXPECT_EQ(keys[1].code, 'b');
}

}  // namespace
