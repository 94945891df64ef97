#include "platform/windows/console/own_console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform/windows/console/console_display.h"

namespace {

// A console without a window of its own is a terminal's (wine on a Unix
// terminal, a pseudo-console's host): nothing stands beside the window.
bool ConsoleIsOwn() {
  if (GetConsoleWindow() == nullptr) return false;
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

}  // namespace

bool LetOwnConsoleGo() {
  if (!ConsoleIsOwn()) return false;
  bool wasConsole[3];
  for (int fd = 0; fd < 3; ++fd) {
    DWORD mode;
    wasConsole[fd] = GetConsoleMode(GetStdHandle(kStandardHandles[fd]), &mode) != 0;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  RestoreConsole();
  if (!FreeConsole()) return false;
  // The console's handles are dead now, and their numbers may come back for
  // a file opened later (the log, a screenshot): the null device takes
  // their place, on the C library's descriptors and the system's handles.
  for (int fd = 0; fd < 3; ++fd) {
    if (!wasConsole[fd]) continue;
    const int null = _open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (null < 0) {
      SetStdHandle(kStandardHandles[fd], nullptr);
      continue;
    }
    if (null != fd) {
      _dup2(null, fd);
      _close(null);
    }
    SetStdHandle(kStandardHandles[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
  }
  return true;
}
