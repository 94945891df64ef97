// The run log on Windows: the same 128-byte blocks as on Linux, written with
// the system's own file calls.  The log is written under a temporary name
// beside it and moved into place at the close or at a stop, so runs side by
// side each leave a whole log; a device of that name (NUL) is written to
// directly.  The control handler's thread may flush it while the program's
// thread writes: one lock keeps a block from being written twice.
#include "run/run_log.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

#include "numeric/run_error.h"
#include "platform/base/os_error.h"
#include "platform/windows/base/windows_error.h"

namespace {

struct RunLogState {
  HANDLE file = INVALID_HANDLE_VALUE;   // open from RunLogCreate to RunLogClose
  char buffer[kRunLogBufferSize] = {};  // text not yet written to the file
  int buffered = 0;
  int pendingError = 0;  // the first failure; later calls do nothing
  int failedErrno = 0;
  const char* failedAction = "";
  const char* name = "";
  std::string tempName;  // empty when written in place
  std::string finalName;
};
RunLogState state;
std::recursive_mutex lock;

// 0 or the errno of the failure; a block the disk takes only in part is a
// full disk.
int WriteBuffer() {
  DWORD n = 0;
  if (state.buffered == 0) return 0;
  const BOOL ok =
      WriteFile(state.file, state.buffer, static_cast<DWORD>(state.buffered), &n, nullptr);
  const int err = ok ? (n == static_cast<DWORD>(state.buffered) ? 0 : ENOSPC)
                     : ErrnoFromWindowsError(GetLastError());
  state.buffered = 0;
  return err;
}

int Fail(int err, const char* action = "write") {
  state.pendingError = RunErrorFromErrno(err);
  state.failedErrno = err;
  state.failedAction = action;
  return state.pendingError;
}

void PutInPlace() {
  if (state.tempName.empty()) return;
  MoveFileExA(state.tempName.c_str(), state.finalName.c_str(), MOVEFILE_REPLACE_EXISTING);
  state.tempName.clear();
}

HANDLE Open(const std::string& name, DWORD disposition) {
  return CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// 0, or the errno of the failure.
int OpenLog(const char* name) {
  // A read-only log is refused as Windows refuses to write it (and would
  // refuse to replace it at the end); asked directly, as the open alone
  // passes where the file system does not keep the attribute.
  // A directory of that name is told as such, as on Linux, rather than as
  // the access denied that Windows answers for it.
  const DWORD attributes = GetFileAttributesA(name);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EISDIR;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return EACCES;
  }
  HANDLE standing = Open(name, OPEN_EXISTING);
  const bool exists = standing != INVALID_HANDLE_VALUE;
  if (exists) {
    if (GetFileType(standing) != FILE_TYPE_DISK) {
      state.file = standing;  // a device: written to as it is
      return 0;
    }
    CloseHandle(standing);
  } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    return ErrnoFromWindowsError(error);  // refused as the file itself would be
  }
  const std::string full = name;
  const std::string::size_type slash = full.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : full.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
  char unique[32];
  std::snprintf(unique, sizeof unique, "-%lu", GetCurrentProcessId());
  state.tempName = directory + "." + base + unique;
  state.finalName = full;
  state.file = Open(state.tempName, CREATE_ALWAYS);
  if (state.file != INVALID_HANDLE_VALUE) return 0;
  const DWORD tempError = GetLastError();
  state.tempName.clear();
  // The directory takes no new file, but the log that stands there may be
  // written over.
  if (exists) {
    state.file = Open(full, TRUNCATE_EXISTING);
    return state.file != INVALID_HANDLE_VALUE ? 0 : ErrnoFromWindowsError(GetLastError());
  }
  return ErrnoFromWindowsError(tempError);
}

}  // namespace

void ResetRunLog() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (state.file != INVALID_HANDLE_VALUE) {
    CloseHandle(state.file);
    PutInPlace();
  }
  state = RunLogState{};
}

int RunLogCreate(const char* name) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  state.name = name;
  if (const int err = OpenLog(name); err != 0) {
    // No room for one more file is a full directory: the creation is refused.
    return Fail(err == ENOSPC ? EACCES : err, "create");
  }
  return 0;
}

int RunLogWrite(std::string_view text) {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (state.pendingError != 0 || state.file == INVALID_HANDLE_VALUE) return state.pendingError;
  for (char c : text) {
    state.buffer[state.buffered++] = c;
    if (state.buffered == kRunLogBufferSize) {
      if (const int err = WriteBuffer(); err != 0) return Fail(err);
    }
  }
  return 0;
}

int RunLogWriteLine(std::string_view text) {
  const int rc = RunLogWrite(text);
  return rc != 0 ? rc : RunLogWrite("\r\n");
}

int RunLogClose() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (state.pendingError != 0 || state.file == INVALID_HANDLE_VALUE) return state.pendingError;
  int err = WriteBuffer();
  HANDLE file = state.file;
  state.file = INVALID_HANDLE_VALUE;
  if (!CloseHandle(file) && err == 0) err = ErrnoFromWindowsError(GetLastError());
  PutInPlace();
  return err != 0 ? Fail(err) : 0;
}

// The finished lines stand under the log's name; the file stays open until
// the process ends.
void RunLogFlushOnStop() {
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (state.file == INVALID_HANDLE_VALUE) return;
  if (state.pendingError == 0) WriteBuffer();
  // Windows moves no file that is open for writing without sharing: closed
  // first, then put in place.
  if (!state.tempName.empty()) {
    CloseHandle(state.file);
    state.file = INVALID_HANDLE_VALUE;
    PutInPlace();
  }
}

RunLogFault RunLogFailure() {
  return {state.pendingError, state.failedErrno, state.failedAction, state.name};
}
