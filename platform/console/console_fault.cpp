#include "platform/console/console_fault.h"

#include "platform/console/console_state.h"

void NoteConsoleFault(int code, int err, ConsoleStream stream) {
  if (Console().fault.code == 0) Console().fault = {code, err, stream};
}

ConsoleFault ConsoleFailure() { return Console().fault; }
