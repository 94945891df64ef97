#include "platform/console/console_reset.h"

#include "platform/console/console_state.h"

ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

void ResetConsole() { Console() = ConsoleState{}; }
