#include "platform/console/console_fault.h"

namespace {

ConsoleFault first;

}  // namespace

void NoteConsoleFault(int code, int err, ConsoleStream stream) {
  if (first.code == 0) first = {code, err, stream};
}

ConsoleFault ConsoleFailure() { return first; }

void ForgetConsoleFault() { first = {}; }
