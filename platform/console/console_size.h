// The console's size in 8 x 16 cells of the graphics screen, and the longest
// line the line editor keeps.
#pragma once

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;
constexpr int kMaxLineLength = 126;  // the line editor keeps at most this many
