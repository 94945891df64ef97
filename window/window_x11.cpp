#include "window/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

#include "numeric/run_error.h"

namespace {

// The Xlib that SDL's X11 driver loads too (one copy in the process); the
// handle stays open for good.  nullptr without one: no X11, nothing to do.
void* Xlib() {
  static void* const xlib = [] {
    void* handle = SDL_LoadObject("libX11.so.6");
    if (handle == nullptr) SDL_ClearError();
    return handle;
  }();
  return xlib;
}

template <typename Function>
Function XlibFunction(const char* name) {
  return Xlib() != nullptr ? reinterpret_cast<Function>(SDL_LoadFunction(Xlib(), name)) : nullptr;
}

XErrorHandler previous = nullptr;  // Xlib's own, which ends the process

Window watchedWindow = 0;  // the display's window, while it lives
Window goneWindow = 0;     // destroyed by someone else: its errors are expected
bool windowGone = false;

int OnError(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const bool onWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (onWindow && watchedWindow != 0 && error->resourceid == watchedWindow) {
    goneWindow = watchedWindow;
    windowGone = true;
    return 0;
  }
  if (onWindow && goneWindow != 0 && error->resourceid == goneWindow) return 0;
  return previous != nullptr ? previous(display, error) : 0;
}

::Display* watched = nullptr;  // the connection of the window, when watched
bool lost = false;
void (*lostEnding)() = nullptr;

// Xlib calls this first, then the connection's exit handler, which by
// default ends the process.  Only a watched connection has one that returns.
int OnIoError(::Display* display) {
  if (!lost) {
    std::fprintf(stderr,
                 "quorvan: lost the connection to the X server; the run ends as if the "
                 "window were closed\n");
  }
  lost = true;
  if (display == watched) return 0;
  if (lostEnding != nullptr) lostEnding();
  std::exit(kBreak);
}

void KeepGoing(::Display*, void*) {}

}  // namespace

void TolerateEventsToGoneWindows() {
  if (previous != nullptr) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  if (auto set = XlibFunction<SetHandler>("XSetErrorHandler")) previous = set(OnError);
}

void HandleLostServer() {
  using SetIoHandler = XIOErrorHandler (*)(XIOErrorHandler);
  if (auto set = XlibFunction<SetIoHandler>("XSetIOErrorHandler")) set(OnIoError);
}

void WatchServerOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watchedWindow = info.info.x11.window;
  windowGone = false;
  // Xlib 1.7 and later; an older one keeps its exit.
  using SetExitHandler = void (*)(::Display*, XIOErrorExitHandler, void*);
  if (auto set = XlibFunction<SetExitHandler>("XSetIOErrorExitHandler")) {
    set(info.info.x11.display, KeepGoing, nullptr);
    watched = info.info.x11.display;
  }
}

bool ServerLost() { return lost; }

void SetLostServerEnding(void (*ending)()) { lostEnding = ending; }

void NoteWindowSystemEvent(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11 || watchedWindow == 0) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watchedWindow) {
    goneWindow = watchedWindow;
    windowGone = true;
  }
}

bool WindowDestroyed() { return windowGone; }

void ForgetWindow() {
  if (!windowGone) watchedWindow = 0;
  windowGone = false;
}

bool WindowManagerDoesFullscreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  using InternAtom = Atom (*)(::Display*, const char*, Bool);
  using GetProperty = int (*)(::Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto intern = XlibFunction<InternAtom>("XInternAtom");
  auto get = XlibFunction<GetProperty>("XGetWindowProperty");
  auto release = XlibFunction<Free>("XFree");
  if (intern == nullptr || get == nullptr || release == nullptr) return true;
  ::Display* x = info.info.x11.display;
  const Window root = DefaultRootWindow(x);
  // The atoms of a property of the root window; false when it is not there.
  const auto atoms = [&](const char* name, auto&& each) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool there = get(x, root, intern(x, name, False), 0, 4096, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
                       data != nullptr && format == 32;
    if (there) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < count; ++i) each(values[i]);
    }
    if (data != nullptr) release(data);
    return there && count > 0;
  };
  if (!atoms("_NET_SUPPORTING_WM_CHECK", [](unsigned long) {})) return false;
  const Atom fullscreen = intern(x, "_NET_WM_STATE_FULLSCREEN", False);
  bool supported = false;
  atoms("_NET_SUPPORTED", [&](unsigned long atom) { supported = supported || atom == fullscreen; });
  return supported;
}
