// gone_window_check: on an X server (DISPLAY), an event sent to a window that
// no longer exists leaves the process running, before SDL's video starts,
// while it runs and after SDL_Quit; any other X error still ends it.  Exit
// code 0 when all that holds.  Run by window_run_test.sh under Xvfb.
#include <SDL.h>
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "window/window_x11.h"

namespace {

// A window made and destroyed at once: its id names nothing any more.
Window GoneWindow(::Display* x) {
  Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(x, window);
  return window;
}

// Sends a client message to a gone window on a connection of its own and
// waits for the server's answer, which is the error.
bool SendToGoneWindow(const char* when) {
  ::Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "gone_window_check: no X display %s\n", when);
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GoneWindow(x);
  event.xclient.message_type = XInternAtom(x, "QUORVAN_CHECK", False);
  event.xclient.format = 8;
  XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XSync(x, False);  // Xlib's own handler would end the process here
  XCloseDisplay(x);
  return true;
}

// Another request on a gone window, in a child: it must still end with
// Xlib's exit code 1.
bool OtherErrorsStillEnd() {
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);  // the error report is expected
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) _exit(3);
    XMapWindow(x, GoneWindow(x));
    XSync(x, False);
    _exit(0);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 1;
}

}  // namespace

int main() {
  TolerateEventsToGoneWindows();
  if (!SendToGoneWindow("before SDL")) return 1;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "gone_window_check: SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("gone_window_check", 0, 0, 64, 48, SDL_WINDOW_SHOWN);
  if (window == nullptr || !SendToGoneWindow("with a window")) return 1;
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (!SendToGoneWindow("after SDL_Quit")) return 1;
  if (!OtherErrorsStillEnd()) {
    std::fprintf(stderr, "gone_window_check: another X error did not end the process\n");
    return 1;
  }
  return 0;
}
