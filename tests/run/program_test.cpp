// Whole runs in-process on the off-screen screen: the dialog, the result
// line, the run log and the stops, with no window and no waiting.
#include "run/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "numeric/run_error.h"
#include "platform/base/break_flag.h"
#include "platform/console/console.h"
#include "platform/display/offscreen_display.h"
#include "platform/screen/fonts.h"
#include "platform/screen/graph.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    old_ = fs::current_path();
    fs::current_path(scratch_.Path());
    UseDisplay(&display_);
    ClearBreak();  // the break flag is the process's: a run does not clear it
  }
  void TearDown() override {
    if (GraphicsOn()) CloseGraph();
    UseDisplay(nullptr);
    fs::current_path(old_);
  }

  // Answers as whole lines, as from a pipe.
  int RunWithLines(std::vector<std::string> lines) {
    for (const auto& line : lines) display_.AddLine(line);
    return RunProgram().exitCode;
  }

  std::string Log() const { return ReadFile(scratch_.Log()); }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string log = Log();
    for (std::size_t at = 0; at < log.size();) {
      std::size_t end = log.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(log.substr(at) + "<no line end>");
        break;
      }
      lines.push_back(log.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  // The console's last line before the text's final CR LF.
  std::string LastConsoleLine() const {
    const std::string& text = display_.Text();
    std::size_t end = text.rfind("\r\n");
    std::size_t start = text.rfind("\r\n", end - 1);
    return text.substr(start + 2, end - start - 2);
  }

  OffscreenDisplay display_;
  Scratch scratch_;
  fs::path old_;
};

TEST_F(ProgramRun, ResultLinesAndLogFollowEps) {
  struct Case {
    const char* eps;
    const char* interval;
    const char* result;
    const char* logEps;       // line 4 after its words
    const char* logInterval;  // line 5 after its words
  } cases[] = {
      {"0.002", "1 10", "F(3.532) = -3.582", "0.002", "[1.000,10.000]"},
      {"0.001", "1 10", "F(3.531) = -3.582", "0.001", "[1.000,10.000]"},
      {"0.5", "1 10", "F(3.7) = -3.5", "0.5", "[1.0,10.0]"},
      {"1", "1 10", "F(4) = -3", "1", "[1,10]"},
      {"0.0001", "0 5", "F(3.5313) = -3.5819", "0.0001", "[0.0000,5.0000]"},
      {"0.002", "10 20", "F(19.999) = 0.594", "0.002", "[10.000,20.000]"},
      // No narrowing step (B below A): the better inner point, 10 - 9 * R.
      {"0.002", "10 1", "F(4.438) = -3.074", "0.002", "[10.000,1.000]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.eps) + " / " + c.interval);
    OffscreenDisplay fresh;
    display_ = OffscreenDisplay();
    ASSERT_EQ(RunWithLines({c.eps, c.interval}), 0);
    EXPECT_EQ(LastConsoleLine(), c.result);
    std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[3], Cp866("Допустимая погрешность: ") + c.logEps);
    EXPECT_EQ(log[4], Cp866("Интервал поиска: ") + c.logInterval);
    EXPECT_EQ(log[5], c.result);
    if (GraphicsOn()) CloseGraph();
  }
}

TEST_F(ProgramRun, TypedDialogStandsInTheTopLeftCells) {
  display_.TypeLine("0.002");
  display_.TypeLine("1 10");
  display_.Key(' ');  // the key for the exit prompt
  ASSERT_EQ(RunProgram().exitCode, 0);
  const std::vector<std::string> rows = {
      Cp866("Поиск минимума функции"),
      "f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)",
      Cp866("методом золотого сечения"),
      "",
      Cp866("Допустимая погрешность: ") + "0.002",
      Cp866("Интервал изменения аргумента A,B: ") + "1 10",
      "F(3.532) = -3.582",
  };
  // Each character's cell holds its glyph in colour 7 on black, except where
  // the marker or the axes were drawn over it later; the dialog lies left of
  // the y axis, so its cells are as the console painted them.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t col = 0; col < rows[row].size(); ++col) {
      const std::uint8_t* glyph = ConsoleGlyph(static_cast<std::uint8_t>(rows[row][col]));
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          int expected = (glyph[y] & (0x80 >> x)) ? 7 : 0;
          ASSERT_EQ(Screen().pixels[row * 16 + y][col * 8 + x], expected)
              << "row " << row << " column " << col;
        }
      }
    }
  }
  EXPECT_FALSE(GraphicsOn());  // CloseGraphics ran
}

TEST_F(ProgramRun, StopsReportTheirCodeAndPlace) {
  struct Case {
    std::vector<std::string> lines;
    int code;
    const char* unit;  // the source file the report names
  } cases[] = {
      {{"abc", "1 10"}, 106, "0001"},
      {{"0.002", "1,5"}, 106, "0001"},
      {{"0.002", "1 abc"}, 106, "0001"},
      // e^(-x/3) overflows for x below about -34069.6.
      {{"0.002", "-100000 -99990"}, 205, "0002"},
      // The marker's column of 1e9 does not fit in 32 bits.
      {{"1", "1e9 1e9"}, 207, "0009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0] + " / " + c.lines[1]);
    display_ = OffscreenDisplay();
    EXPECT_EQ(RunWithLines(c.lines), c.code);
    ASSERT_EQ(display_.Reports().size(), 1u);
    const std::string& report = display_.Reports()[0];
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "Runtime error %03d at %s:", c.code, c.unit);
    EXPECT_EQ(report.rfind(prefix, 0), 0u) << report;
    EXPECT_EQ(report.size(), std::string("Runtime error 106 at 0001:0042.\r\n").size()) << report;
    EXPECT_TRUE(GraphicsOn()) << "a stop leaves graphics mode on";
    CloseGraph();
  }
}

TEST_F(ProgramRun, MalformedAnswerKeepsTheLinesBeforeIt) {
  EXPECT_EQ(RunWithLines({"0.002", "1, 5"}), 106);
  std::vector<std::string> log = LogLines();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3], Cp866("Допустимая погрешность: 0.002"));
}

TEST_F(ProgramRun, CtrlBreakAtThePromptEndsWith255AndNoReport) {
  display_.Type("0.0");
  display_.Break();
  EXPECT_EQ(RunProgram().exitCode, kBreak);
  EXPECT_TRUE(display_.Reports().empty());
  const std::string& text = display_.Text();
  EXPECT_EQ(text.substr(text.size() - 4), "^C\r\n");
}

// A break that came before the run (while the program started, with the
// handler already in place) is not forgotten: the first console statement
// sees it.
TEST_F(ProgramRun, ABreakBeforeTheRunStopsItsFirstStatement) {
  RequestBreak();
  EXPECT_EQ(RunWithLines({"0.002", "1 10"}), kBreak);
  EXPECT_EQ(display_.Text(), "^C\r\n");
  EXPECT_TRUE(display_.Reports().empty());
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(BreakPending());
}

TEST_F(ProgramRun, EveryToleranceEnds) {
  // Zero and negative tolerances end when the step stops shrinking.
  for (const char* eps : {"0", "-1", "-1e-10"}) {
    SCOPED_TRACE(eps);
    display_ = OffscreenDisplay();
    ASSERT_EQ(RunWithLines({eps, "1 10"}), 0);
    EXPECT_EQ(LastConsoleLine().rfind("F(3.53", 0), 0u) << LastConsoleLine();
    if (GraphicsOn()) CloseGraph();
  }
}

TEST_F(ProgramRun, EndOfInputAnswersZero) {
  // Nothing typed at all: the answers read as 0, and the run still ends.
  EXPECT_EQ(RunProgram().exitCode, 0);
  const std::string& text = display_.Text();
  const std::string result = "F(0.000000000000000000) = 27.000000000000000000\r\n";
  ASSERT_GE(text.size(), result.size());
  EXPECT_EQ(text.substr(text.size() - result.size()), result);
}

}  // namespace
