/*
 * Hands out the display last set, or a terminal display built on first need.
 */
#include "platform/display.h"

#include "platform/terminal_display.h"

namespace {

Display* current = nullptr;

}  // namespace

void UseDisplay(Display* display) { current = display; }

Display& CurrentDisplay() {
  if (current != nullptr) return *current;
  static TerminalDisplay terminal;
  return terminal;
}
