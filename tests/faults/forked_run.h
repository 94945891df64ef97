// A whole run in-process, on the off-screen display, inside a forked copy
// of the test process: a run that hangs is killed at the deadline and a
// crash is seen as a signal, and neither takes the test process with it.
// Every run starts from the state the test process had before any run.
//
//   ForkedRun run = RunForked(dir, [](OffscreenDisplay& d) {
//     d.AddLine("0.002");
//     d.AddLine("1 10");
//   });
//   EXPECT_EQ(run.ending.exitCode, 0);
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/offscreen_display.h"
#include "tests/support/child.h"

struct ForkedRun {
  Ending ending;
  std::string console;               // all console text, code page 866
  std::vector<std::string> reports;  // the stop's report lines
};

// before runs in the copy just before the run (a resource limit, say).
ForkedRun RunForked(const std::filesystem::path& dir,
                    const std::function<void(OffscreenDisplay&)>& script,
                    const std::function<void()>& before = {}, int timeoutMs = kRunDeadlineMs);
