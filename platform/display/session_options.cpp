// The settings of a run, read from the environment and checked the same
// way on every system, with the one list of display names.
#include <cstdlib>
#include <string_view>

#include "platform/base/prompt_motion.h"
#include "platform/console/code_pages.h"
#include "platform/display/session.h"
#include "platform/screen/screenshot.h"

namespace {

// Where a file's name starts after its directory.
#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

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
  return kSeparators.find(path[path.size() - kPng.size() - 1]) == std::string_view::npos;
}

constexpr DisplayChoice kAllDisplayChoices[] = {
    {"window", PlatformOptions::DisplayKind::kWindow,
     "a window showing the 640x480 screen, scaled (needs a desktop)"},
    {"terminal", PlatformOptions::DisplayKind::kTerminal,
     "standard input and output as text; the screen is kept off screen"},
    {"sixel", PlatformOptions::DisplayKind::kSixel,
     "the terminal, showing the screen as a sixel picture"},
    {"kitty", PlatformOptions::DisplayKind::kKitty,
     "the terminal, showing the screen by the kitty graphics protocol"},
    {"iterm", PlatformOptions::DisplayKind::kIterm,
     "the terminal, showing the screen as iTerm2's inline images"},
    {"cells", PlatformOptions::DisplayKind::kCells,
     "the terminal, showing the screen in its character cells (80x30 and more)"},
};

struct OfferedChoices {
  DisplayChoice choices[std::size(kAllDisplayChoices)];
  std::size_t count = 0;
};

}  // namespace

std::span<const DisplayChoice> DisplayChoices() {
  static const OfferedChoices offered = [] {
    OfferedChoices list{};
    for (const DisplayChoice& choice : kAllDisplayChoices) {
      if (DisplayOffered(choice.kind)) list.choices[list.count++] = choice;
    }
    return list;
  }();
  return {offered.choices, offered.count};
}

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
  const std::string_view charset = Variable("QUORVAN_CHARSET");
  if (!charset.empty()) {
    Charset named = Charset::kUtf8;
    if (!CharsetNamed(charset, named)) {
      std::string names;
      for (const CharsetChoice& choice : CharsetChoices()) {
        names += "\"" + std::string(choice.name) + "\", ";
      }
      error = "QUORVAN_CHARSET is \"" + std::string(charset) + "\"; it must be " +
              names.substr(0, names.size() - 2) + " or empty";
      return false;
    }
    options.charset = named;
  }
  // Read now, before anything else might use the locale; where it holds no
  // Cyrillic, UTF-8 stays (see LocaleCharset).
  if (!LocaleCharset(options.localeCharset)) options.localeCharset = Charset::kUtf8;
  const std::string_view screenshot = Variable("QUORVAN_SCREENSHOT");
  if (!screenshot.empty()) {
    if (!EndsWithPng(screenshot)) {
      error = "QUORVAN_SCREENSHOT is \"" + std::string(screenshot) +
              "\"; it must name a file ending in .png";
      return false;
    }
    // Found out now, not after the whole run.
    std::string why;
    if (!ScreenshotPathUsable(std::string(screenshot), why)) {
      error = "QUORVAN_SCREENSHOT is \"" + std::string(screenshot) + "\": " + why;
      return false;
    }
    options.screenshotPath = screenshot;
  }
  return true;
}
