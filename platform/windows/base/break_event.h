// The break flag's wake-up on Windows: an event object, set while a break
// waits, that a wait passes to WaitForMultipleObjects beside its own handle.
// (BreakFd is -1 there: Windows waits on handles, not descriptors.)
#pragma once

// A manual-reset event's HANDLE; null if it could not be made.
void* BreakEvent();
