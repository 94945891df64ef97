// The entry of the window module, quorvan-window.so: the program loads it
// only when a window is wanted, so runs in the terminal never load SDL and
// the many libraries it brings.
#include <string>

#include "window/window_display.h"

extern "C" Display* QuorvanMakeWindowDisplay(std::string* why) {
  return MakeWindowDisplay(*why).release();
}
