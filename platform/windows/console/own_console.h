// A console that Windows made for this process alone (started from Explorer
// or a Start menu entry) would stand empty beside the window all the run
// long: once the window shows, the process lets it go.  A console that
// others share (cmd, a shell) stays, with the standard handles on it.
#pragma once

// Lets the console go if it is this process's alone; true when it did.
// The standard handles that were the console's are then the null device,
// so later words on standard error and the report are dropped quietly; a
// ConsoleDisplay made before takes them with ReopenStandardHandles.
bool LetOwnConsoleGo();
