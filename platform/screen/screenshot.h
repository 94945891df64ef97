// The screenshot: the graphics screen written as a PNG when graphics mode
// ends, when it was asked for (QUORVAN_SCREENSHOT).
//
//   SetScreenshotPath("screen.png");   // from now on, at every CloseGraph
//   WriteScreenshotIfAsked();          // now, e.g. after a stop in graphics mode
//   SetScreenshotPath("");             // none
#pragma once

#include <string>

void SetScreenshotPath(std::string path);
void WriteScreenshotIfAsked();
