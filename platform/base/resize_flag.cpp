/*
 * One flag joins both calls, so several resizes before a take count once.
 */
#include "platform/base/resize_flag.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t resized = 0;

}  // namespace

void NoteTerminalResize() { resized = 1; }

bool TakeTerminalResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}
