#include "window/window_x11.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previous = nullptr;  // Xlib's own, which ends the process

int OnError(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

}  // namespace

void TolerateEventsToGoneWindows() {
  if (previous != nullptr) return;
  // The Xlib that SDL's X11 driver loads too (one copy in the process).  No
  // Xlib, no X11 driver, nothing to do; the handle stays open for good.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) {
    SDL_ClearError();
    return;
  }
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
  if (set != nullptr) previous = set(OnError);
}
