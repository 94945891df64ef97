// Every stop the in-process run can reach, with the exact report line it
// gives.  The same cases also run against copies of the program's sources
// with lines added at the top of each file (stop_places_shifted): the report
// of a statement is its own, not the line it happens to stand on.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/break_flag.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/graph.h"
#include "run/program.h"
#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;

struct StopCase {
  const char* name;
  std::vector<std::string> lines;  // the answers, as from a pipe
  int graphicsFailures;            // the first OpenGraphics calls that fail
  int writeError;                  // every console write fails with this errno
  bool logIsDirectory;             // the run log cannot be created
  const char* report;
};

class StopPlaces : public testing::TestWithParam<StopCase> {};

TEST_P(StopPlaces, ReportNamesTheStatementsFixedPlace) {
  const StopCase& c = GetParam();
  Scratch scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path old = fs::current_path();
  fs::current_path(scratch.Path());
  if (c.logIsDirectory) fs::create_directory(scratch.Log());

  OffscreenDisplay display;
  for (const std::string& line : c.lines) display.AddLine(line);
  if (c.graphicsFailures > 0)
    display.FailGraphics(std::vector<int>(c.graphicsFailures, grFileNotFound));
  if (c.writeError != 0) display.FailWrites(c.writeError);
  UseDisplay(&display);
  ClearBreak();
  RunProgram();
  if (GraphicsOn()) CloseGraph();
  UseDisplay(nullptr);
  fs::current_path(old);

  ASSERT_EQ(display.Reports().size(), 1u) << display.TextUtf8();
  EXPECT_EQ(display.Reports()[0], std::string(c.report) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopPlaces,
    testing::Values(
        StopCase{"LogCreation", {"0.002", "1 10"}, 0, 0, true, "Runtime error 005 at 0001:006F."},
        StopCase{"FirstTitle", {"0.002", "1 10"}, 0, EIO, false, "Runtime error 162 at 0001:0078."},
        StopCase{"EpsRead", {"abc", "1 10"}, 0, 0, false, "Runtime error 106 at 0001:0085."},
        StopCase{"IntervalRead", {"0.002", "1,5"}, 0, 0, false, "Runtime error 106 at 0001:008F."},
        StopCase{"PolynomialOverflows",
                 {"0.002", "-1e3000 -1e2999"},
                 0,
                 0,
                 false,
                 "Runtime error 205 at 0002:001A."},
        StopCase{"ExponentialOverflows",
                 {"0.002", "-40000 -34500"},
                 0,
                 0,
                 false,
                 "Runtime error 205 at 0002:0022."},
        StopCase{"IntervalOverflows",
                 {"0.002", "-1e4932 1e4932"},
                 0,
                 0,
                 false,
                 "Runtime error 205 at 0003:000E."},
        StopCase{
            "MarkerColumn", {"0.002", "1e9 2e9"}, 0, 0, false, "Runtime error 207 at 0009:002F."},
        StopCase{"GraphErrorWritten", {}, 1, EIO, false, "Runtime error 162 at 0007:0043."},
        StopCase{"DriverPathEnded", {}, 1, 0, false, "Runtime error 100 at 0007:002E."}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
