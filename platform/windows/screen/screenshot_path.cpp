// Whether a screenshot's path can take the picture, on Windows.
#include <windows.h>

#include <cstdio>

#include "platform/base/errno_words.h"
#include "platform/screen/screenshot.h"
#include "platform/windows/base/windows_error.h"

bool ScreenshotPathUsable(const std::string& path, std::string& why) {
  const std::string::size_type slash = path.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? path.substr(0, 1)
                                                           : path.substr(0, slash);
  char unique[32];
  std::snprintf(unique, sizeof unique, "/.quorvan-check-%lu", GetCurrentProcessId());
  const std::string probe = (slash == 0 ? "" : directory) + unique;
  HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    why = "cannot create a file in " + directory + ": " +
          ErrnoWords(ErrnoFromWindowsError(GetLastError()));
    return false;
  }
  CloseHandle(file);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    why = ErrnoWords(ErrnoFromWindowsError(error));
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = "it is a directory";
    return false;
  }
  return true;
}
