// The start and end of a run around the display, the same on every system;
// the display itself comes from the system's own session (MakeDisplay).
#include <memory>

#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/display/session.h"
#include "platform/screen/graph.h"
#include "platform/screen/screenshot.h"

void ConnectLayers() { SetGraphicsStartHook(ConsoleHome); }

std::unique_ptr<Display> StartPlatform(const PlatformOptions& options) {
  ConnectLayers();
  std::unique_ptr<Display> display = MakeDisplay(options);
  UseDisplay(display.get());
  SetScreenshotPath(options.screenshotPath);
  return display;
}

bool FinishPlatform(RunEnd end) {
  if (end != RunEnd::kComplete && GraphicsOn()) {
    PresentScreen();
    WriteScreenshotIfAsked();
    if (end == RunEnd::kStopped) CurrentDisplay().HoldAfterStop();
  }
  CurrentDisplay().Shutdown();
  const bool written = !ScreenshotFailed();
  SetScreenshotPath("");
  UseDisplay(nullptr);
  return written;
}
