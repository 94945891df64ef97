// The window display's concerns with X11 itself: X errors that must not end
// the program behind its back.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

// Makes an event sent to a window that no longer exists harmless instead of
// fatal.  SDL wakes its own event wait by sending its window an event over a
// second connection to the X server; when a key ends the wait and the window
// is destroyed at once, the server can meet that event after the window has
// gone, and Xlib's default answer to the error ends the process with exit
// code 1.  Every other error keeps its handling.  Call before SDL starts its
// video: SDL chains its own handler to the one it finds, and puts that one
// back before it closes its connections, which is when the error is read.
void TolerateEventsToGoneWindows();

// A lost X server (killed, or this client killed by the window manager or
// xkill) is, to Xlib, an I/O error after which it ends the process with exit
// code 1.  HandleLostServer (called before SDL starts its video) takes the
// error over for every connection.  Once a window is watched, losing its connection instead sets
// ServerLost() and says so on standard error; from then on the display must make no more SDL calls
// (they would wait on the dead connection).  A connection that is not watched ends the run as a
// closed window does: what ending is left to do first is set by SetLostServerEnding, then the
// process exits with 255.
void HandleLostServer();
void WatchServerOf(SDL_Window* window);
bool ServerLost();
void SetLostServerEnding(void (*ending)());

// The window destroyed by another client (xdotool windowclose, say, with
// no window manager): SDL knows nothing of it and its next requests on
// the window fail with BadWindow or BadDrawable, which Xlib's default answer
// makes fatal.  WatchServerOf also watches the window: errors on it are
// dropped from then on, and its destruction (the error, or its DestroyNotify
// handed in by NoteWindowSystemEvent from SDL's window-system events) sets
// WindowDestroyed().  ForgetWindow before the display destroys the window
// itself.
void NoteWindowSystemEvent(const SDL_SysWMmsg& message);
bool WindowDestroyed();
void ForgetWindow();

// Whether the window manager puts a window in full screen when SDL asks it
// (an EWMH manager that names _NET_WM_STATE_FULLSCREEN; not X11 at all also
// counts).  Without one nobody acts on SDL's request, while SDL takes the
// window to be as large as the screen: the display then sizes the window
// itself.
bool WindowManagerDoesFullscreen(SDL_Window* window);
