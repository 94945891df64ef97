// The window display: the screen in an SDL2 window titled "quorvan".
#pragma once

#include <memory>
#include <string>

#include "platform/base/display.h"

// Initialises SDL's video and returns the display, or nullptr (with the
// reason in why) when no window can be opened here.  The window itself opens
// when graphics mode starts.
std::unique_ptr<Display> MakeWindowDisplay(std::string& why);
