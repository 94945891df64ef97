// The console's keyboard: the display's keys as key codes, an extended key as two.
#include "platform/console/keyboard.h"

#include "platform/base/display.h"
#include "platform/console/console.h"
#include "platform/console/console_state.h"
#include "platform/screen/graph.h"

namespace {

int& pendingSecond = Console().pendingSecond;  // for the next ReadKey

}  // namespace

void PresentScreen() {
  if (!GraphicsOn()) return;
  const PixelRect dirty = TakeDirtyRect();
  if (!dirty.Empty()) CurrentDisplay().Present(Screen(), dirty);
}

KeyEvent ReadKeyEvent() {
  if (pendingSecond >= 0) {
    const KeyEvent key{KeyEvent::kChar, pendingSecond};
    pendingSecond = -1;
    return key;
  }
  if (BreakPending()) return {KeyEvent::kBreak, 0};
  PresentScreen();
  return CurrentDisplay().ReadKey();
}

// A pending break counts as a key: the key wait ends and ReadKey reports it.
bool KeyPressed() {
  if (pendingSecond >= 0 || BreakPending()) return true;
  PresentScreen();
  return CurrentDisplay().KeyPressed();
}

int ReadKey() {
  const KeyEvent key = ReadKeyEvent();
  switch (key.kind) {
    case KeyEvent::kChar:
      return key.code;
    case KeyEvent::kExtended:
      pendingSecond = key.code;
      return 0;
    case KeyEvent::kBreak:
      EchoBreak();
      return kKeyBreak;
    case KeyEvent::kEnd:
      break;
  }
  return kKeyEndOfInput;
}

void Delay(unsigned milliseconds) {
  PresentScreen();
  if (BreakPending()) return;
  CurrentDisplay().Delay(milliseconds);
}

TimeOfDay GetTime() { return CurrentDisplay().Now(); }

void ShowKeyPrompt(std::string_view cp866) { CurrentDisplay().ShowKeyPrompt(cp866); }
