// The run log's 128-byte buffer, seen from outside while the binary runs:
// when the file gets its blocks, what a stop leaves in it, and that an
// earlier log is replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

Launch In(const fs::path& dir) {
  Launch launch;
  launch.dir = dir;
  return launch;
}

// While the run goes on, the log is written to a temporary file beside the
// log's name ("" when there is none, or more than one).
std::string LogSoFar(const fs::path& dir) {
  std::string bytes;
  int found = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(".quorvan.log-")) {
      bytes = ReadFile(entry.path());
      ++found;
    }
  }
  return found == 1 ? bytes : "";
}

// Lines 1 to 3 take 88 bytes and line 4's words 24 more, so the text of Eps
// decides whether line 4 fills the first block before the second answer.
TEST(LogBuffer, LineFourWritesTheFirstBlockWhenEpsTakesFourteenCharacters) {
  struct Case {
    const char* eps;
    const char* text;          // as line 4 shows it
    std::size_t whileWaiting;  // the file's size at the second prompt
  } cases[] = {
      {"1e-11", "0.00000000001", 0},           // 13 characters: 127 bytes, all in the buffer
      {"1e-12", "0.000000000001", 128},        // 14: lines 1-4 are the first block exactly
      {"1e-18", "0.000000000000000001", 128},  // 20: 134 bytes, 6 of them still buffered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eps);
    Scratch scratch;
    Child child(In(scratch.Path()));
    ASSERT_TRUE(child.Started());
    child.Send(std::string(c.eps) + "\n");
    // Line 4 is written before the second prompt is.
    ASSERT_TRUE(child.WaitForOutput(kIntervalPrompt, kRunDeadlineMs)) << child.Output();
    std::vector<std::string> lines = TypicalLogLines();
    lines.resize(4);
    lines[3] = Cp866("Допустимая погрешность: ") + c.text;
    const std::string linesOneToFour = Joined(lines);
    EXPECT_EQ(LogSoFar(scratch.Path()), linesOneToFour.substr(0, c.whileWaiting));

    // A malformed second answer stops the run: the buffer is written out, so
    // the file keeps lines 1 to 4, whole, and nothing after them.
    child.Send("1,5 10\n");
    child.CloseInput();
    Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(end.exitCode, 106);
    EXPECT_EQ(FinalReport(child.Output()).code, 106) << child.Output();
    EXPECT_EQ(ReadFile(scratch.Log()), linesOneToFour);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1)
        << "the temporary file is left";
  }
}

TEST(LogBuffer, AStopKeepsExactlyTheLinesFinishedBeforeIt) {
  const std::vector<std::string> typical = TypicalLogLines();
  auto first = [&](std::size_t n) {
    return Joined(std::vector<std::string>(typical.begin(), typical.begin() + n));
  };
  struct Case {
    const char* answers;
    int code;
    std::string log;
  } cases[] = {
      {"abc\n1 10\n", 106, first(3)},
      {"0.002\n1, 10\n", 106, first(4)},
      // The search meets e^(-x/3) beyond the range: lines 1-5 are finished.
      {"0.002\n-100000 -99990\n", 205,
       first(4) + Cp866("Интервал поиска: [-100000.000,-99990.000]\r\n")},
      // The marker's column does not fit in 32 bits: the log is already closed.
      {"1\n1e9 1e9\n", 207,
       first(3) +
           Cp866("Допустимая погрешность: 1\r\nИнтервал поиска: [1000000000,1000000000]\r\n") +
           "F(1000000000) = 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Scratch scratch;
    std::string out;
    Ending end = RunBinary(In(scratch.Path()), c.answers, &out);
    EXPECT_EQ(end.exitCode, c.code);
    EXPECT_EQ(FinalReport(out).code, c.code) << out;
    EXPECT_EQ(ReadFile(scratch.Log()), c.log);
  }
}

TEST(LogBuffer, AnEarlierLongerLogIsReplaced) {
  const std::vector<std::string> typical = TypicalLogLines();
  struct Case {
    const char* answers;
    std::string log;
  } cases[] = {
      {"0.002\n1 10\n", Joined(typical)},
      // Stopped at the first answer: not one byte of the old log is left.
      {"abc\n", Joined(std::vector<std::string>(typical.begin(), typical.begin() + 3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Scratch scratch;
    std::string old;
    for (int i = 0; i < 100; ++i) old += "an earlier run's line " + std::to_string(i) + "\r\n";
    WriteFile(scratch.Log(), old);
    RunBinary(In(scratch.Path()), c.answers, nullptr);
    EXPECT_EQ(ReadFile(scratch.Log()), c.log);
  }
}

}  // namespace
