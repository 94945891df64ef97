// The console layer's one reset, for a new run in the same process.
#pragma once

// Back to the start-up state: cursor home, DirectVideo on, no previous line,
// input not ended, no pending key.
void ResetConsole();
