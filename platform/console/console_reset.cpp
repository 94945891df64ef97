#include "platform/console/console_reset.h"

#include "platform/console/console_state.h"

ConsoleState& Console() {
  static ConsoleState state;
  return state;
}

void ResetConsole() { Console() = ConsoleState{}; }

void NoteConsoleFault(int code, int err, ConsoleStream stream) {
  if (Console().fault.code == 0) Console().fault = {code, err, stream};
}

ConsoleFault ConsoleFailure() { return Console().fault; }
