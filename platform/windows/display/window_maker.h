// The window display, for the session on Windows: the program carries it
// linked in and hands the session its maker before the run starts
// (run/windows/window_maker.cpp).  Without one, no window can be had.
#pragma once

#include <memory>
#include <string>

#include "platform/base/display.h"

// Returns the display, or nullptr with the reason in why.
using WindowMaker = std::unique_ptr<Display> (*)(std::string& why);
void SetWindowMaker(WindowMaker make);
WindowMaker CurrentWindowMaker();
