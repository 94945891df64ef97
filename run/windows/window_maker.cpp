// The window display carried in the program, handed to the session before
// main runs.  Linked into the program itself (not the run library), so the
// in-process tests keep to the console display.
#include "platform/windows/display/window_maker.h"

#include "window/window_display.h"

namespace {

const bool windowMakerSet = [] {
  SetWindowMaker(MakeWindowDisplay);
  return true;
}();

}  // namespace
