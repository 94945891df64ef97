// The Windows window's keys: the same program keys as the SDL window gives.
#include "window/windows/gdi_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

struct PressCase {
  const char* name;
  unsigned virtualKey;
  KeyModifiers modifiers;
  GdiKey::Action action;
  KeyEvent::Kind kind;
  int code;
};

class GdiKeyPressTest : public testing::TestWithParam<PressCase> {};

TEST_P(GdiKeyPressTest, BecomesTheProgramsKeyOrTheWindowsAction) {
  const PressCase& c = GetParam();
  const GdiKey key = TranslateVirtualKey(c.virtualKey, c.modifiers);
  ASSERT_EQ(key.action, c.action);
  if (c.action != GdiKey::kKey) return;
  EXPECT_EQ(key.key.kind, c.kind);
  EXPECT_EQ(key.key.code, c.code);
}

constexpr KeyModifiers kPlain{};
constexpr KeyModifiers kCtrl{true, false, false};
constexpr KeyModifiers kAlt{false, true, false};
constexpr KeyModifiers kShift{false, false, true};
constexpr KeyModifiers kAltGr{true, true, false};

INSTANTIATE_TEST_SUITE_P(
    Presses, GdiKeyPressTest,
    testing::Values(
        PressCase{"Enter", VK_RETURN, kPlain, GdiKey::kKey, KeyEvent::kChar, kKeyEnter},
        PressCase{"CtrlEnterIsALineFeed", VK_RETURN, kCtrl, GdiKey::kKey, KeyEvent::kChar, 10},
        PressCase{"AltEnterIsFullScreen", VK_RETURN, kAlt, GdiKey::kToggleFullscreen,
                  KeyEvent::kChar, 0},
        PressCase{"Backspace", VK_BACK, kPlain, GdiKey::kKey, KeyEvent::kChar, kKeyBackspace},
        PressCase{"CtrlBackspaceIsDel", VK_BACK, kCtrl, GdiKey::kKey, KeyEvent::kChar, kKeyDelete},
        PressCase{"Esc", VK_ESCAPE, kPlain, GdiKey::kKey, KeyEvent::kChar, kKeyEsc},
        PressCase{"Tab", VK_TAB, kPlain, GdiKey::kKey, KeyEvent::kChar, kKeyTab},
        PressCase{"ShiftTab", VK_TAB, kShift, GdiKey::kKey, KeyEvent::kExtended, kExtShiftTab},
        PressCase{"CtrlA", 'A', kCtrl, GdiKey::kKey, KeyEvent::kChar, kKeyCtrlA},
        PressCase{"CtrlZ", 'Z', kCtrl, GdiKey::kKey, KeyEvent::kChar, 26},
        PressCase{"CtrlCIsTheBreak", 'C', kCtrl, GdiKey::kKey, KeyEvent::kBreak, 0},
        PressCase{"CtrlBreak", VK_CANCEL, kCtrl, GdiKey::kKey, KeyEvent::kBreak, 0},
        PressCase{"AltGrLetterIsTyped", 'C', kAltGr, GdiKey::kNone, KeyEvent::kChar, 0},
        PressCase{"LetterIsTyped", 'C', kPlain, GdiKey::kNone, KeyEvent::kChar, 0},
        PressCase{"F1", VK_F1, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtF1},
        PressCase{"F10", VK_F10, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtF10},
        PressCase{"AltF4IsTheSystems", VK_F4, kAlt, GdiKey::kNone, KeyEvent::kChar, 0},
        PressCase{"F11", VK_F11, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtF11},
        PressCase{"F12SavesTheScreen", VK_F12, kPlain, GdiKey::kScreenshot, KeyEvent::kChar, 0},
        PressCase{"PrtScSavesTheScreen", VK_SNAPSHOT, kPlain, GdiKey::kScreenshot, KeyEvent::kChar,
                  0},
        PressCase{"Home", VK_HOME, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtHome},
        PressCase{"Up", VK_UP, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtUp},
        PressCase{"PageUp", VK_PRIOR, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtPageUp},
        PressCase{"Left", VK_LEFT, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtLeft},
        PressCase{"Right", VK_RIGHT, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtRight},
        PressCase{"End", VK_END, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtEnd},
        PressCase{"Down", VK_DOWN, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtDown},
        PressCase{"PageDown", VK_NEXT, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtPageDown},
        PressCase{"Insert", VK_INSERT, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtInsert},
        PressCase{"Del", VK_DELETE, kPlain, GdiKey::kKey, KeyEvent::kExtended, kExtDel},
        PressCase{"ShiftAlone", VK_SHIFT, kShift, GdiKey::kNone, KeyEvent::kChar, 0}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

struct TypedCase {
  const char* name;
  std::vector<unsigned> units;  // WM_CHAR's, in order
  std::vector<int> cp866;       // the characters that come of them
};

class GdiTypedTest : public testing::TestWithParam<TypedCase> {};

TEST_P(GdiTypedTest, GivesTheCodePage866Characters) {
  const TypedCase& c = GetParam();
  unsigned high = 0;
  std::vector<int> typed;
  for (unsigned unit : c.units) {
    KeyEvent key{KeyEvent::kEnd, -1};
    if (TranslateCharacter(unit, high, key)) {
      EXPECT_EQ(key.kind, KeyEvent::kChar);
      typed.push_back(key.code);
    }
  }
  EXPECT_EQ(typed, c.cp866);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GdiTypedTest,
    testing::Values(TypedCase{"Latin", {'0', '.', 'x'}, {'0', '.', 'x'}},
                    TypedCase{"Cyrillic", {u'Ж', u'я', u'ё', u'Ё'}, {0x86, 0xEF, 0xF1, 0xF0}},
                    TypedCase{"PseudographicsAndNoBreakSpace", {0x2591, 0x00A0}, {0xB0, 0xFF}},
                    // Enter, Backspace, Esc, Ctrl+letters and DEL come as key presses.
                    TypedCase{"ControlsAreLeftToTheKeyPresses", {'\r', '\b', 27, 1, 0x7F}, {}},
                    TypedCase{"NotInTheCodePage", {0x20AC, 'a'}, {'a'}},
                    // A character beyond the first plane, in two halves, then a lone half.
                    TypedCase{"SurrogatesMakeOneCharacter", {0xD83D, 0xDE00, 0xDC00, 'b'}, {'b'}}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

}  // namespace
