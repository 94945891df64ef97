// The window display's one concern with X11 itself.
#pragma once

// Makes an event sent to a window that no longer exists harmless instead of
// fatal.  SDL wakes its own event wait by sending its window an event over a
// second connection to the X server; when a key ends the wait and the window
// is destroyed at once, the server can meet that event after the window has
// gone, and Xlib's default answer to the error ends the process with exit
// code 1.  Every other error keeps its handling.  Call before SDL starts its
// video: SDL chains its own handler to the one it finds, and puts that one
// back before it closes its connections, which is when the error is read.
void TolerateEventsToGoneWindows();
