#include "platform/base/break_flag.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/base/break_event.h"

namespace {

// Raised from the console's control handler, which runs on a thread of its own.
std::atomic<bool> breakRequested{false};
std::atomic<HANDLE> wake{nullptr};

}  // namespace

void PrepareBreak() {
  if (wake.load() != nullptr) return;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE none = nullptr;
  if (event != nullptr && !wake.compare_exchange_strong(none, event)) CloseHandle(event);
  if (breakRequested.load()) SetEvent(wake.load());
}

int BreakFd() { return -1; }

void* BreakEvent() {
  PrepareBreak();
  return wake.load();
}

void RequestBreak() {
  const DWORD saved = GetLastError();
  breakRequested = true;
  if (HANDLE event = wake.load(); event != nullptr) SetEvent(event);
  SetLastError(saved);
}

bool BreakPending() { return breakRequested.load(); }

void ClearBreak() {
  breakRequested = false;
  if (HANDLE event = wake.load(); event != nullptr) ResetEvent(event);
}
