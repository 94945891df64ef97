#include "platform/screen/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/errno_words.h"
#include "platform/screen/graph.h"
#include "platform/screen/png_writer.h"

namespace {

std::string screenshotPath;  // empty: no screenshot
bool failed = false;         // a write to screenshotPath failed

}  // namespace

void SetScreenshotPath(std::string path) {
  screenshotPath = std::move(path);
  failed = false;
  SetGraphicsEndHook(screenshotPath.empty() ? nullptr : WriteScreenshotIfAsked);
}

void WriteScreenshotIfAsked() {
  if (screenshotPath.empty()) return;
  // Cleared so that a leftover errno is not reported when encoding fails without setting one.
  errno = 0;
  if (!WritePng(Screen(), screenshotPath)) {
    const int err = errno;
    failed = true;
    std::fprintf(stderr, "quorvan: cannot write the screenshot %s: %s\n", screenshotPath.c_str(),
                 err != 0 ? ErrnoWords(err).c_str() : "the picture could not be encoded");
  }
}

bool ScreenshotFailed() { return failed; }
