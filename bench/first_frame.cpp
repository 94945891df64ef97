// The time from starting quorvan to its first full window frame, as an X
// client sees it: the program is started (fork and exec), the tool waits for
// its window to be mapped, follows the window's damage (XDamage), and takes
// the last damage before the window stays still for a second as the end of
// the first frame.  The program is asked for its window (QUORVAN_DISPLAY),
// as its standard input is a pipe.  The window's pixels are then checked: 640 x 480 (scale
// 1), every pixel one of the 16 colours, and the dialog's title drawn.
//
//   first_frame QUORVAN RUNS     on an X server of its own (DISPLAY), no WM
//
// Prints one line per run and the median:
//   first_frame run=1 map_ms=30.1 frame_ms=33.2
//   first_frame median map_ms=30.0 frame_ms=33.0 q1=... q3=...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>

namespace {

constexpr int kQuietMs = 1000;
constexpr int kDeadlineMs = 20000;
// The 16 colours, as a 24-bit TrueColor visual shows them.
constexpr unsigned long kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "first_frame: %s\n", why);
  std::exit(1);
}

// Waits for an X event up to the time given; false when none came.
bool NextEvent(Display* x, XEvent& event, double until) {
  while (XPending(x) == 0) {
    const double left = until - NowMs();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(x), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left) + 1);
  }
  XNextEvent(x, &event);
  return true;
}

// The pixel check of the frame; the reason when it fails.
const char* CheckPixels(Display* x, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, window, &attributes)) return "the window is gone";
  if (attributes.width != 640 || attributes.height != 480) return "the window is not 640 x 480";
  XImage* image = XGetImage(x, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
  if (image == nullptr) return "the window's pixels cannot be read";
  const std::set<unsigned long> colours(std::begin(kColours), std::end(kColours));
  const char* why = nullptr;
  int lit = 0;
  for (int y = 0; y < 480 && why == nullptr; ++y) {
    for (int px = 0; px < 640; ++px) {
      const unsigned long pixel = XGetPixel(image, px, y) & 0xFFFFFF;
      if (colours.count(pixel) == 0) {
        why = "a pixel is none of the 16 colours";
        break;
      }
      if (y < 16 && pixel != 0) ++lit;  // the title on the first console row
    }
  }
  if (why == nullptr && lit == 0) why = "the dialog's title is not drawn";
  XDestroyImage(image);
  return why;
}

struct Timing {
  double map, frame;
};

Timing RunOnce(Display* x, const char* program, int damageEvent) {
  const Window root = DefaultRootWindow(x);
  XSelectInput(x, root, SubstructureNotifyMask);
  XSync(x, False);
  while (XPending(x)) {
    XEvent stale;
    XNextEvent(x, &stale);
  }
  std::fflush(stdout);  // not again from the child
  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    // Its standard input a pipe that stays open: the program waits at the
    // first prompt.  Piped answers would choose the terminal display, so the
    // window is asked for by name.
    freopen("/dev/null", "w", stdout);
    setenv("QUORVAN_DISPLAY", "window", 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  Timing t{-1, -1};
  Window window = 0;
  Damage damage = 0;
  double last = -1;
  const double deadline = start + kDeadlineMs;
  for (;;) {
    XEvent event;
    const double until = last < 0 ? deadline : std::min(deadline, last + kQuietMs);
    if (!NextEvent(x, event, until)) break;
    if (event.type == MapNotify && window == 0) {
      window = event.xmap.window;
      t.map = NowMs() - start;
      damage = XDamageCreate(x, window, XDamageReportRawRectangles);
      last = NowMs();
      t.frame = t.map;
    } else if (window != 0 && event.type == damageEvent + XDamageNotify) {
      last = NowMs();
      t.frame = last - start;
    }
  }
  if (window == 0) {
    kill(pid, SIGKILL);
    Fail("no window was mapped");
  }
  const char* why = CheckPixels(x, window);
  XDamageDestroy(x, damage);
  XSelectInput(x, root, NoEventMask);
  XSync(x, False);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (why != nullptr) Fail(why);
  return t;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto i = static_cast<std::size_t>(at);
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (at - static_cast<double>(i)) * (v[i + 1] - v[i]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: first_frame QUORVAN RUNS");
  const int runs = std::atoi(argv[2]);
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) Fail("no X server (DISPLAY)");
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(x, &damageEvent, &damageError)) Fail("the server has no DAMAGE");
  // The program's standard input: a pipe whose writer stays open.
  int in[2];
  if (pipe(in) != 0) Fail("pipe failed");
  dup2(in[0], STDIN_FILENO);
  close(in[0]);
  std::vector<double> maps, frames;
  for (int r = 1; r <= runs; ++r) {
    const Timing t = RunOnce(x, argv[1], damageEvent);
    std::printf("first_frame run=%d map_ms=%.1f frame_ms=%.1f\n", r, t.map, t.frame);
    maps.push_back(t.map);
    frames.push_back(t.frame);
  }
  std::printf("first_frame median map_ms=%.1f frame_ms=%.1f q1=%.1f q3=%.1f\n", Quantile(maps, 0.5),
              Quantile(frames, 0.5), Quantile(frames, 0.25), Quantile(frames, 0.75));
  return 0;
}
