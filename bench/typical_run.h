// The picture of the typical run (answers 0.002 and "1 10"), drawn the way
// the run draws it, for the drawing and present benchmarks.
#pragma once

#include <string>

// Graphics on, the axes, the curve, the dialog's seven console lines and the
// marker, on the display in use; graphics stays on.
void DrawTypicalPicture();

// Runs the whole program on an off-screen display in a temporary directory
// and compares its final screen with DrawTypicalPicture's, pixel for pixel.
// False, with the reason, when they differ.
bool MatchesProgramPicture(std::string& why);
