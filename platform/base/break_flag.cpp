#include "platform/base/break_flag.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t breakRequested = 0;

}  // namespace

void RequestBreak() { breakRequested = 1; }
bool BreakPending() { return breakRequested != 0; }
void ClearBreak() { breakRequested = 0; }
