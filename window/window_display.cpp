// The window display: the screen in an SDL2 window, scaled by a whole factor,
// and the window's keys.  Text mode is the terminal the program started from,
// read and written by a TerminalDisplay like any terminal run (lines from a
// pipe, the line editor's keys from a terminal).
//
// The screen is painted by the program itself into the window's own surface
// (no renderer: under software GL a renderer's full present costs far more
// than the few changed pixels), only where it changed, and at most once a
// frame; a present that comes sooner is done at the next wait.
#include "window/window_display.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/break_flag.h"
#include "platform/screen/graph.h"
#include "platform/screen/graph_types.h"
#include "platform/screen/png_writer.h"
#include "platform/screen/screenshot.h"
#include "platform/terminal/terminal_display.h"
#include "window/quiet_libraries.h"
#include "window/window_geometry.h"
#include "window/window_icon.h"
#include "window/key_queue.h"
#include "window/window_keys.h"
#include "window/window_present.h"
#include "window/window_x11.h"

namespace {

constexpr std::uint64_t kFrameMs = 16;
constexpr std::uint64_t kForever = UINT64_MAX;
constexpr std::uint64_t kBreakCheckMs = 250;
constexpr std::uint64_t kHoldSettleMs = 500;
constexpr std::uint64_t kTitleNoteMs = 4000;  // how long the title tells where a picture went
constexpr char kTitle[] = "quorvan";

class WindowDisplay final : public Display {
 public:
  ~WindowDisplay() override { Shutdown(); }

  int WriteText(std::string_view cp866, bool inGraphics) override {
    return inGraphics ? 0 : text_.WriteText(cp866, inGraphics);
  }
  void WriteReport(std::string_view cp866) override { text_.WriteReport(cp866); }

  int OpenGraphics() override;
  void CloseGraphics() override;
  void Present(const Framebuffer& screen, const PixelRect& dirty) override;

  // Without a window the keys are the terminal's.
  bool TakesLines() override { return window_ == nullptr && text_.TakesLines(); }
  bool ReadLine(char* buffer, int capacity, int& length) override {
    return text_.ReadLine(buffer, capacity, length);
  }
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  void Delay(unsigned milliseconds) override;
  TimeOfDay Now() override;
  void HoldAfterStop() override;
  void Shutdown() override;

 private:
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_Keysym& keysym);
  void PushBreak();
  void SaveScreenshot();
  void ToggleFullscreen();
  bool HasPending() const { return window_ != nullptr && (fullRedraw_ || !pending_.Empty()); }
  void PresentIfDue(std::uint64_t now) {
    if (HasPending() && now >= lastPresent_ + kFrameMs) PresentNow(now);
  }
  void PresentNow(std::uint64_t now);
  void Wait(std::uint64_t deadline, bool untilKey);
  // The X server went away: the window is as good as closed, and SDL must
  // not be called again (it would wait on the dead connection).
  bool Lost() {
    if (ServerLost() && !lost_) {
      lost_ = true;
      closeRequested_ = true;
      PushBreak();
    }
    return lost_;
  }
  // Destroyed by another client: closed, as far as the run is concerned.
  bool Gone() {
    if (window_ != nullptr && !gone_ && WindowDestroyed()) {
      gone_ = true;
      closeRequested_ = true;
      PushBreak();
      std::fprintf(stderr,
                   "quorvan: the window was destroyed by another program; the run ends as if "
                   "it were closed\n");
    }
    return gone_;
  }
  void Pump();

  TerminalDisplay text_;  // standard input and output, for text mode
  bool sdlUp_ = true;
  SDL_Window* window_ = nullptr;
  bool closeRequested_ = false;
  bool lost_ = false;
  bool gone_ = false;           // the window destroyed from outside
  bool ownFullscreen_ = false;  // full screen sized by the display itself
  SDL_Rect windowed_{};         // where the window was before that
  KeyQueue keys_;
  std::uint64_t titleNoteUntil_ = 0;  // the title tells of a picture until then; 0: it does not

  const Framebuffer* screen_ = nullptr;  // the program's one screen, once presented
  PixelRect pending_;                    // changed, not yet shown
  bool fullRedraw_ = true;               // the whole surface must be painted
  std::uint64_t lastPresent_ = 0;
  SDL_Surface* surface_ = nullptr;  // the surface geometry_ and colours_ are for
  WindowGeometry geometry_;
  std::uint32_t colours_[16] = {};
};

int WindowDisplay::OpenGraphics() {
  if (window_ != nullptr) return 0;
  if (lost_) return grNotDetected;
  // 640 x 480 times the largest whole factor that the usable desktop holds.
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kScreenWidth, kScreenHeight};
  const int scale = FitScale(usable.w, usable.h);
  {
    QuietLibraries quiet;
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale, kScreenHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) SDL_StartTextInput();
  }
  if (window_ == nullptr) {
    std::fprintf(stderr, "quorvan: no window: %s\n", SDL_GetError());
    return grNotDetected;
  }
  // A window that cannot show the screen (an 8-bit X display has no pixel
  // format SDL can paint) is no display at all: the person would type blind.
  if (SDL_GetWindowSurface(window_) == nullptr) {
    std::fprintf(stderr, "quorvan: no window: it cannot show the screen: %s\n", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return grNotDetected;
  }
  WatchServerOf(window_);
  // Smaller, the window would crop the screen (and the exit prompt at its
  // foot); window managers keep to this.
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  SetProgramIcon(window_);
  SDL_StartTextInput();
  surface_ = nullptr;
  fullRedraw_ = true;
  PresentNow(SDL_GetTicks64());
  return 0;
}

void WindowDisplay::CloseGraphics() {
  if (window_ == nullptr) return;
  if (!Lost()) {
    ForgetWindow();
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  gone_ = false;
  ownFullscreen_ = false;
  surface_ = nullptr;
  pending_ = PixelRect();
  keys_.Clear();  // keys of the window stay with it
}

void WindowDisplay::Present(const Framebuffer& screen, const PixelRect& dirty) {
  screen_ = &screen;
  if (window_ == nullptr) return;
  pending_.Include(dirty);
  if (Lost()) return;
  PresentIfDue(SDL_GetTicks64());
}

void WindowDisplay::PresentNow(std::uint64_t now) {
  lastPresent_ = now;
  if (Gone()) {
    pending_ = PixelRect();
    fullRedraw_ = false;
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    // Nothing to paint on (a minimised window, say); the next expose repaints.
    pending_ = PixelRect();
    fullRedraw_ = false;
    return;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (surface != surface_ || surface->w != geometry_.drawableWidth ||
      surface->h != geometry_.drawableHeight || width != geometry_.windowWidth ||
      height != geometry_.windowHeight) {
    surface_ = surface;
    geometry_ = FitScreen(surface->w, surface->h, width, height);
    MapPalette(surface->format, colours_);
    fullRedraw_ = true;
  }
  const PixelRect whole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
  if (fullRedraw_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (screen_ != nullptr) PaintScreen(*screen_, geometry_, colours_, surface, whole);
    SDL_UpdateWindowSurface(window_);
  } else if (screen_ != nullptr) {
    PixelRect r = PaintScreen(*screen_, geometry_, colours_, surface, pending_);
    if (!r.Empty()) {
      SDL_Rect rect{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1};
      SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
  }
  pending_ = PixelRect();
  fullRedraw_ = false;
}

void WindowDisplay::PushBreak() {
  RequestBreak();
  if (!keys_.LastIsBreak()) keys_.Push({KeyEvent::kBreak, 0});
}

void WindowDisplay::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the last window closed
      closeRequested_ = true;
      PushBreak();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequested_ = true;
          PushBreak();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          fullRedraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key.keysym);
      break;
    case SDL_SYSWMEVENT:
      if (event.syswm.msg != nullptr) NoteWindowSystemEvent(*event.syswm.msg);
      Gone();
      break;
    case SDL_TEXTINPUT: {
      KeyEvent typed[SDL_TEXTINPUTEVENT_TEXT_SIZE];
      int count = TranslateText(event.text.text, typed, SDL_TEXTINPUTEVENT_TEXT_SIZE);
      for (int i = 0; i < count; ++i) keys_.Push(typed[i]);
      break;
    }
    default:
      break;
  }
}

void WindowDisplay::HandleKeyDown(const SDL_Keysym& keysym) {
  WindowKey key = TranslateKeyDown(keysym);
  switch (key.action) {
    case WindowKey::kKey:
      if (key.key.kind == KeyEvent::kBreak) {
        PushBreak();
      } else {
        keys_.Push(key.key);
      }
      break;
    case WindowKey::kToggleFullscreen:
      ToggleFullscreen();
      break;
    case WindowKey::kScreenshot:
      SaveScreenshot();
      break;
    case WindowKey::kNone:
      break;
  }
}

void WindowDisplay::ToggleFullscreen() {
  if (window_ == nullptr || Gone()) return;
  if (ownFullscreen_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    ownFullscreen_ = false;
  } else if (!WindowManagerDoesFullscreen(window_)) {
    // No one to do it: the window itself covers its display.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
      return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
    ownFullscreen_ = true;
  } else {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  fullRedraw_ = true;
}

// Says where the picture went, on standard error and for a while in the
// title: a key that seems to do nothing gets pressed again and again.
void WindowDisplay::SaveScreenshot() {
  if (screen_ == nullptr) return;
  std::string name = ReserveScreenshotName("");
  if (name.empty() || !WritePng(*screen_, name)) {
    std::fprintf(stderr, "quorvan: could not save a screenshot in the current directory\n");
    SDL_SetWindowTitle(window_, "quorvan: no screenshot saved");
  } else {
    char directory[PATH_MAX];
    const bool known = getcwd(directory, sizeof directory) != nullptr;
    std::fprintf(stderr, "quorvan: screenshot saved as %s%s%s\n", known ? directory : "",
                 known && directory[1] != '\0' ? "/" : "", name.c_str());
    SDL_SetWindowTitle(window_, ("quorvan: saved " + name).c_str());
  }
  titleNoteUntil_ = SDL_GetTicks64() + kTitleNoteMs;
}

// Handles the window's events until the deadline, or (untilKey) until a key
// waits, showing pending changes when their frame is due.  Sleeps in
// SDL_WaitEventTimeout between events.
void WindowDisplay::Wait(std::uint64_t deadline, bool untilKey) {
  for (;;) {
    SDL_Event event;
    Pump();
    const std::uint64_t now = SDL_GetTicks64();
    if (lost_) {
      // Nothing more comes from the window but the break; a delay is only time.
      if (untilKey && keys_.Empty()) keys_.Push({KeyEvent::kBreak, 0});
      if (!untilKey && now < deadline) SDL_Delay(static_cast<std::uint32_t>(deadline - now));
      return;
    }
    // Waiting for a key, the program has drawn all it will: show it now
    // rather than at the next frame's turn.
    if (untilKey && HasPending()) {
      PresentNow(now);
    } else {
      PresentIfDue(now);
    }
    // A Ctrl-C of the terminal (SIGINT) comes as a pending break, not an event.
    if (untilKey && keys_.Empty() && BreakPending()) keys_.Push({KeyEvent::kBreak, 0});
    if (untilKey ? !keys_.Empty() : now >= deadline) return;
    // A key wait wakes now and then to notice that break; no other polling.
    std::uint64_t wake = untilKey ? now + kBreakCheckMs : deadline;
    if (HasPending()) wake = std::min(wake, lastPresent_ + kFrameMs);
    if (titleNoteUntil_ != 0) wake = std::min(wake, std::max(titleNoteUntil_, now));
    const int timeout = static_cast<int>(std::min<std::uint64_t>(wake - now, INT_MAX));
    if (SDL_WaitEventTimeout(&event, timeout)) HandleEvent(event);
  }
}

// The events that wait, and the title back once its note has been read.
void WindowDisplay::Pump() {
  SDL_Event event;
  while (!Lost() && SDL_PollEvent(&event)) HandleEvent(event);
  Gone();  // an error on the window, read with the events
  if (Lost() || titleNoteUntil_ == 0 || SDL_GetTicks64() < titleNoteUntil_) return;
  titleNoteUntil_ = 0;
  if (window_ != nullptr) SDL_SetWindowTitle(window_, kTitle);
}

bool WindowDisplay::KeyPressed() {
  if (window_ == nullptr) return text_.KeyPressed();
  Pump();
  if (!lost_) PresentIfDue(SDL_GetTicks64());
  return !keys_.Empty();
}

KeyEvent WindowDisplay::ReadKey() {
  if (window_ == nullptr && keys_.Empty()) return text_.ReadKey();
  Wait(kForever, true);
  return keys_.Pop();
}

void WindowDisplay::Delay(unsigned milliseconds) { Wait(SDL_GetTicks64() + milliseconds, false); }

TimeOfDay WindowDisplay::Now() { return SystemTimeOfDay(); }

void WindowDisplay::HoldAfterStop() {
  if (window_ == nullptr || Lost() || Gone()) return;
  fullRedraw_ = true;  // the report may not have been presented yet
  // Keys typed ahead of the stop, or right after it, must not dismiss the
  // report unseen; closing the window always does.
  const std::uint64_t settled = SDL_GetTicks64() + kHoldSettleMs;
  for (;;) {
    if (closeRequested_) return;
    Wait(kForever, true);
    const KeyEvent key = keys_.Pop();
    if (key.kind == KeyEvent::kBreak || SDL_GetTicks64() >= settled) return;
  }
}

void WindowDisplay::Shutdown() {
  CloseGraphics();
  text_.Shutdown();
  if (sdlUp_ && !Lost()) {
    QuietLibraries quiet;
    SDL_Quit();
  }
  sdlUp_ = false;
}

// The ending left to do when a connection that no window watches is lost
// and the process must exit at once (in SDL's own calls, before a window
// or after it): the picture of the screen, as after a break.
void EndOnLostServer() {
  if (GraphicsOn()) WriteScreenshotIfAsked();
}

}  // namespace

std::unique_ptr<Display> MakeWindowDisplay(std::string& why) {
  // The window's own surface, never a GL texture: see the top of this file.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SIGINT is the program's Ctrl-Break already, and SIGTERM should end it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  TolerateEventsToGoneWindows();
  // Xlib's input method reads the locale's whole compose table at start-up,
  // a third of the time to the first frame.  Its only use would be dead keys
  // and Multi_key sequences, whose accented letters code page 866 cannot
  // hold; Cyrillic and Latin keys give their letters without it.  A table
  // named by the user is still read.
  setenv("XCOMPOSEFILE", "/dev/null", 0);
  HandleLostServer();
  SetLostServerEnding(EndOnLostServer);
  SilenceSdlLog();
  int started;
  {
    QuietLibraries quiet;
    started = SDL_Init(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  // The X events themselves too: SDL drops the one that says another client
  // destroyed the window.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // With no desktop SDL falls back to drivers that show nobody anything; a
  // window there would wait for keys that can never come.  They count only
  // when asked for by name (SDL_VIDEODRIVER), as the benchmarks do.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    why = "no display to show a window on";
    QuietLibraries quiet;
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<WindowDisplay>();
}
