// The screenshot: the graphics screen written as a PNG when graphics mode
// ends, when it was asked for (QUORVAN_SCREENSHOT).
//
//   if (!ScreenshotPathUsable("shots/screen.png", why)) ...   // before the run
//   SetScreenshotPath("screen.png");   // from now on, at every CloseGraph
//   WriteScreenshotIfAsked();          // now, e.g. after a stop in graphics mode
//   if (ScreenshotFailed()) ...        // a write since SetScreenshotPath failed
//   SetScreenshotPath("");             // none
#pragma once

#include <string>

// Whether a screenshot could be written at path now: its directory takes a
// new file (the picture is written beside it and renamed into place), and
// whatever stands at path is a file that the picture may replace.  Says why
// not in why.  Nothing is left behind.
bool ScreenshotPathUsable(const std::string& path, std::string& why);

void SetScreenshotPath(std::string path);
// A failure is told on standard error, with its reason.
void WriteScreenshotIfAsked();
bool ScreenshotFailed();
