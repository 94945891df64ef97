// The process's control events on Windows, installed once from main.
//
//   Ctrl-C, Ctrl-Break   the break: the flag raised, a read of a pipe
//                        that waits cancelled, seen at the next statement
//   the console closed,  the run log keeps the lines already finished, the
//   logoff, shutdown     console gets its mode back, and Windows ends the
//                        process
//
// At exit the console gets its mode back too.
#include "run/signals.h"

#include <windows.h>

#include <cstdlib>

#include "platform/base/break_flag.h"
#include "platform/windows/console/console_display.h"
#include "run/run_log.h"

namespace {

HANDLE mainThread = nullptr;

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RequestBreak();
      if (mainThread != nullptr) CancelSynchronousIo(mainThread);
      return TRUE;
    default:
      RunLogFlushOnStop();
      RestoreConsole();
      return FALSE;
  }
}

}  // namespace

void InstallSignalHandlers() {
  PrepareBreak();
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(OnControl, TRUE);
  std::atexit(RestoreConsole);
}
