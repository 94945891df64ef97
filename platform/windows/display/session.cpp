// The platform's start and end on Windows: the console display (a console
// or piped standard handles) is the one display so far; the settings read
// as on Linux.
#include "platform/display/session.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/base/prompt_motion.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/screen/graph.h"
#include "platform/screen/screenshot.h"
#include "platform/windows/console/console_display.h"

namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool EndsWithPng(std::string_view path) {
  constexpr std::string_view kPng = ".png";
  if (path.size() <= kPng.size()) return false;
  const std::string_view tail = path.substr(path.size() - kPng.size());
  for (std::size_t i = 0; i < kPng.size(); ++i) {
    if ((tail[i] | 0x20) != kPng[i]) return false;
  }
  const char before = path[path.size() - kPng.size() - 1];
  return before != '/' && before != '\\';
}

}  // namespace

constexpr DisplayChoice kDisplayChoices[] = {
    {"terminal", PlatformOptions::DisplayKind::kTerminal,
     "the console or the standard handles as text; the screen is kept off screen"},
};

std::span<const DisplayChoice> DisplayChoices() { return kDisplayChoices; }

bool ReadPlatformOptions(PlatformOptions& options, std::string& error) {
  options = PlatformOptions{};
  const std::string_view display = Variable("QUORVAN_DISPLAY");
  if (!display.empty()) {
    const DisplayChoice* chosen = nullptr;
    std::string names;
    for (const DisplayChoice& choice : DisplayChoices()) {
      if (display == choice.name) chosen = &choice;
      names += "\"" + std::string(choice.name) + "\", ";
    }
    if (chosen == nullptr) {
      error = "QUORVAN_DISPLAY is \"" + std::string(display) + "\"; it must be " +
              names.substr(0, names.size() - 2) + " or empty";
      return false;
    }
    options.display = chosen->kind;
  }
  if (PromptMotionSetting() == PromptMotion::kUnknown) {
    error = "QUORVAN_PROMPT is \"" + std::string(Variable("QUORVAN_PROMPT")) +
            "\"; it must be \"steady\", \"blinking\" or empty";
    return false;
  }
  const std::string_view screenshot = Variable("QUORVAN_SCREENSHOT");
  if (!screenshot.empty()) {
    if (!EndsWithPng(screenshot)) {
      error = "QUORVAN_SCREENSHOT is \"" + std::string(screenshot) +
              "\"; it must name a file ending in .png";
      return false;
    }
    std::string why;
    if (!ScreenshotPathUsable(std::string(screenshot), why)) {
      error = "QUORVAN_SCREENSHOT is \"" + std::string(screenshot) + "\": " + why;
      return false;
    }
    options.screenshotPath = screenshot;
  }
  return true;
}

std::unique_ptr<Display> MakeDisplay(const PlatformOptions&) {
  return std::make_unique<ConsoleDisplay>();
}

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
