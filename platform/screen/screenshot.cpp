#include "platform/screen/screenshot.h"

#include <cstdio>

#include "platform/screen/graph.h"
#include "platform/screen/png_writer.h"

namespace {

std::string screenshotPath;  // empty: no screenshot

}  // namespace

void SetScreenshotPath(std::string path) {
  screenshotPath = std::move(path);
  SetGraphicsEndHook(screenshotPath.empty() ? nullptr : WriteScreenshotIfAsked);
}

void WriteScreenshotIfAsked() {
  if (screenshotPath.empty()) return;
  if (!WritePng(Screen(), screenshotPath)) {
    std::fprintf(stderr, "quorvan: could not write the screenshot %s\n", screenshotPath.c_str());
  }
}
