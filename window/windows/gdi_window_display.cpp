// The window display on Windows: the screen in a Win32 window, painted with
// GDI at a whole scale in a black letterbox, and the window's keys.  Text
// mode is the console the program started from (or its piped handles), as
// the console display has it; a console made for this run alone is let go
// once the window shows.
//
// Present only marks what changed; the window paints it when its messages
// are handled, in every wait for a key or for time.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/break_flag.h"
#include "platform/screen/graph_types.h"
#include "platform/screen/png_writer.h"
#include "platform/windows/base/break_event.h"
#include "platform/windows/console/console_display.h"
#include "platform/windows/console/own_console.h"
#include "window/key_queue.h"
#include "window/window_display.h"
#include "window/window_geometry.h"
#include "window/windows/gdi_keys.h"

namespace {

constexpr wchar_t kClassName[] = L"quorvan-window";
constexpr wchar_t kTitle[] = L"quorvan";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr UINT_PTR kTitleTimer = 1;
constexpr UINT kTitleNoteMs = 4000;  // how long the title tells where a picture went
constexpr DWORD kHoldSettleMs = 500;
constexpr DWORD kBreakCheckMs = 250;

// The outer size of a window whose client area is width x height.
SIZE OuterSize(int width, int height, DWORD style) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}

class GdiWindowDisplay final : public Display {
 public:
  ~GdiWindowDisplay() override { Shutdown(); }

  int WriteText(std::string_view cp866, bool inGraphics) override {
    return inGraphics ? 0 : text_.WriteText(cp866, inGraphics);
  }
  void WriteReport(std::string_view cp866) override { text_.WriteReport(cp866); }
  int OpenGraphics() override;
  void CloseGraphics() override;
  void Present(const Framebuffer& screen, const PixelRect& dirty) override;
  // Without a window the keys are the console's.
  bool TakesLines() override { return window_ == nullptr && text_.TakesLines(); }
  bool ReadLine(char* buffer, int capacity, int& length) override {
    return text_.ReadLine(buffer, capacity, length);
  }
  bool KeyPressed() override;
  KeyEvent ReadKey() override;
  void Delay(unsigned milliseconds) override;
  TimeOfDay Now() override { return SystemTimeOfDay(); }
  void HoldAfterStop() override;
  void Shutdown() override;

  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void PushBreak() {
    RequestBreak();
    if (!keys_.LastIsBreak()) keys_.Push({KeyEvent::kBreak, 0});
  }
  // False when the key is none of the program's or the window's.
  bool KeyDown(unsigned virtualKey);
  void Paint();
  void SaveScreenshot();
  void ToggleFullscreen();
  void Pump();
  // Handles messages until the deadline (GetTickCount64), or (untilKey)
  // until a key waits.
  void Wait(ULONGLONG deadline, bool untilKey);
  WindowGeometry Geometry() const;

  ConsoleDisplay text_;
  HWND window_ = nullptr;
  bool closeRequested_ = false;
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_{};
  KeyQueue keys_;
  unsigned highSurrogate_ = 0;
  const Framebuffer* screen_ = nullptr;
  std::uint32_t pixels_[kScreenHeight][kScreenWidth] = {};  // the screen in 0x00RRGGBB
};

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* display = reinterpret_cast<GdiWindowDisplay*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (display == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return display->Handle(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW;
    type.lpfnWndProc = WindowProcedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.hbrBackground = nullptr;  // the paint covers every pixel
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0;
  }();
  return registered;
}

int GdiWindowDisplay::OpenGraphics() {
  if (window_ != nullptr) return grOk;
  if (!RegisterWindowClass()) {
    std::fprintf(stderr, "quorvan: no window: its class cannot be registered\n");
    return grNotDetected;
  }
  // 640 x 480 times the largest whole factor that the work area holds.
  RECT work{0, 0, kScreenWidth, kScreenHeight};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const SIZE frame = OuterSize(0, 0, kWindowedStyle);
  const int scale = FitScale(work.right - work.left - frame.cx, work.bottom - work.top - frame.cy);
  const SIZE outer = OuterSize(kScreenWidth * scale, kScreenHeight * scale, kWindowedStyle);
  const int x = work.left + std::max(0L, (work.right - work.left - outer.cx) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - outer.cy) / 2);
  closeRequested_ = false;
  window_ = CreateWindowExW(0, kClassName, kTitle, kWindowedStyle, x, y, outer.cx, outer.cy,
                            nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) {
    std::fprintf(stderr, "quorvan: no window: it cannot be created (error %lu)\n", GetLastError());
    return grNotDetected;
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  UpdateWindow(window_);
  // Started from Explorer, the console made for the run would stand empty
  // beside the window.
  if (LetOwnConsoleGo()) text_.ReopenStandardHandles();
  return grOk;
}

void GdiWindowDisplay::CloseGraphics() {
  if (window_ == nullptr) return;
  KillTimer(window_, kTitleTimer);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  window_ = nullptr;
  fullscreen_ = false;
  keys_.Clear();  // keys of the window stay with it
}

WindowGeometry GdiWindowDisplay::Geometry() const {
  RECT client{};
  GetClientRect(window_, &client);
  return FitScreen(client.right, client.bottom, client.right, client.bottom);
}

void GdiWindowDisplay::Present(const Framebuffer& screen, const PixelRect& dirty) {
  screen_ = &screen;
  PixelRect r = dirty;
  r.x1 = std::max(r.x1, 0), r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, kScreenWidth - 1), r.y2 = std::min(r.y2, kScreenHeight - 1);
  if (r.Empty()) return;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      const Rgb& c = kPalette[screen.pixels[y][x] & 15];
      pixels_[y][x] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  if (window_ == nullptr) return;
  const PixelRect shown = ScreenToWindow(Geometry(), r);
  if (shown.Empty()) return;
  RECT rect{shown.x1, shown.y1, shown.x2 + 1, shown.y2 + 1};
  InvalidateRect(window_, &rect, FALSE);
}

void GdiWindowDisplay::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  const WindowGeometry g = Geometry();
  const int width = kScreenWidth * g.scale, height = kScreenHeight * g.scale;
  // The letterbox, around the screen.
  ExcludeClipRect(dc, g.left, g.top, g.left + width, g.top + height);
  RECT client{};
  GetClientRect(window_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(dc, nullptr);
  IntersectClipRect(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                    paint.rcPaint.bottom);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kScreenWidth;
  info.bmiHeader.biHeight = -kScreenHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);  // whole pixels repeated, nothing blended
  StretchDIBits(dc, g.left, g.top, width, height, 0, 0, kScreenWidth, kScreenHeight, pixels_, &info,
                DIB_RGB_COLORS, SRCCOPY);
  EndPaint(window_, &paint);
}

LRESULT GdiWindowDisplay::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:  // the window's close button, Alt+F4, a window manager
      closeRequested_ = true;
      PushBreak();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETMINMAXINFO: {
      // Smaller, the window would crop the screen (and the exit prompt at its foot).
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE least = OuterSize(kScreenWidth, kScreenHeight, kWindowedStyle);
      limits->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(static_cast<unsigned>(wParam));
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 and the other keys of the system stay the system's.
      if (!KeyDown(static_cast<unsigned>(wParam))) {
        return DefWindowProcW(window, message, wParam, lParam);
      }
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Windows tells of PrtSc only as it is let go.
      if (wParam == VK_SNAPSHOT) SaveScreenshot();
      return 0;
    case WM_CHAR: {
      KeyEvent key;
      if (TranslateCharacter(static_cast<unsigned>(wParam), highSurrogate_, key)) keys_.Push(key);
      return 0;
    }
    case WM_SYSCHAR:
      // Alt+Enter is the window's own; Alt+Space and the like are the system's.
      if (wParam == '\r') return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kTitleTimer) {
        KillTimer(window, kTitleTimer);
        SetWindowTextW(window, kTitle);
      }
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool GdiWindowDisplay::KeyDown(unsigned virtualKey) {
  const KeyModifiers modifiers{GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0,
                               GetKeyState(VK_SHIFT) < 0};
  const GdiKey key = TranslateVirtualKey(virtualKey, modifiers);
  switch (key.action) {
    case GdiKey::kKey:
      if (key.key.kind == KeyEvent::kBreak) {
        PushBreak();
      } else {
        keys_.Push(key.key);
      }
      break;
    case GdiKey::kToggleFullscreen:
      ToggleFullscreen();
      break;
    case GdiKey::kScreenshot:
      if (virtualKey != VK_SNAPSHOT) SaveScreenshot();
      break;
    case GdiKey::kNone:
      return false;
  }
  return true;
}

// The window without its frame over its whole monitor, and back as it was.
void GdiWindowDisplay::ToggleFullscreen() {
  if (window_ == nullptr) return;
  if (fullscreen_) {
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &windowed_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    fullscreen_ = false;
  } else {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    windowed_.length = sizeof windowed_;
    if (!GetWindowPlacement(window_, &windowed_) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    const RECT& r = monitor.rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED);
    fullscreen_ = true;
  }
  InvalidateRect(window_, nullptr, FALSE);
}

// Says where the picture went, on standard error and for a while in the
// title: a key that seems to do nothing gets pressed again and again.
void GdiWindowDisplay::SaveScreenshot() {
  if (screen_ == nullptr || window_ == nullptr) return;
  const std::string name = ReserveScreenshotName("");
  if (name.empty() || !WritePng(*screen_, name)) {
    std::fprintf(stderr, "quorvan: could not save a screenshot in the current directory\n");
    SetWindowTextW(window_, L"quorvan: no screenshot saved");
  } else {
    char directory[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    const bool known = length > 0 && length < sizeof directory;
    const bool root = known && directory[length - 1] == '\\';
    std::fprintf(stderr, "quorvan: screenshot saved as %s%s%s\n", known ? directory : "",
                 known && !root ? "\\" : "", name.c_str());
    SetWindowTextA(window_, ("quorvan: saved " + name).c_str());
  }
  SetTimer(window_, kTitleTimer, kTitleNoteMs, nullptr);
}

void GdiWindowDisplay::Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void GdiWindowDisplay::Wait(ULONGLONG deadline, bool untilKey) {
  // A key wait ends on the console's Ctrl-C too; a delay is only time.
  HANDLE breakEvent = untilKey ? static_cast<HANDLE>(BreakEvent()) : nullptr;
  for (;;) {
    Pump();
    if (untilKey && keys_.Empty() && BreakPending()) keys_.Push({KeyEvent::kBreak, 0});
    const ULONGLONG now = GetTickCount64();
    if (untilKey ? !keys_.Empty() : now >= deadline) return;
    DWORD timeout = untilKey ? kBreakCheckMs : static_cast<DWORD>(deadline - now);
    MsgWaitForMultipleObjects(breakEvent != nullptr ? 1 : 0, &breakEvent, FALSE, timeout,
                              QS_ALLINPUT);
  }
}

bool GdiWindowDisplay::KeyPressed() {
  if (window_ == nullptr) return text_.KeyPressed();
  Pump();
  return !keys_.Empty();
}

KeyEvent GdiWindowDisplay::ReadKey() {
  if (window_ == nullptr && keys_.Empty()) return text_.ReadKey();
  Wait(0, true);
  return keys_.Pop();
}

void GdiWindowDisplay::Delay(unsigned milliseconds) {
  if (window_ == nullptr) return text_.Delay(milliseconds);
  Wait(GetTickCount64() + milliseconds, false);
}

void GdiWindowDisplay::HoldAfterStop() {
  if (window_ == nullptr) return;
  InvalidateRect(window_, nullptr, FALSE);  // the report may not have been painted yet
  // Keys typed ahead of the stop, or right after it, must not dismiss the
  // report unseen; closing the window always does.
  const ULONGLONG settled = GetTickCount64() + kHoldSettleMs;
  for (;;) {
    if (closeRequested_) return;
    Wait(0, true);
    const KeyEvent key = keys_.Pop();
    if (key.kind == KeyEvent::kBreak || GetTickCount64() >= settled) return;
  }
}

void GdiWindowDisplay::Shutdown() {
  CloseGraphics();
  text_.Shutdown();
}

}  // namespace

std::unique_ptr<Display> MakeWindowDisplay(std::string& why) {
  // Without a desktop (a service's session) no window can be seen.
  if (GetDesktopWindow() == nullptr || GetSystemMetrics(SM_CXSCREEN) == 0) {
    why = "no desktop to show a window on";
    return nullptr;
  }
  // The window's pixels are the monitor's: left to itself, Windows would
  // stretch a whole scale by the desktop's scaling and blur it.
  SetProcessDPIAware();
  // A desktop that takes no windows (wine without an X server, a service's
  // session) is found now, while the console can still take the run.
  if (!RegisterWindowClass()) {
    why = "its class cannot be registered";
    return nullptr;
  }
  HWND probe = CreateWindowExW(0, kClassName, kTitle, kWindowedStyle, 0, 0, kScreenWidth,
                               kScreenHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) {
    why = "no window can be created here (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  DestroyWindow(probe);
  return std::make_unique<GdiWindowDisplay>();
}
