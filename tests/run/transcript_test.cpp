// Whole dialogs of the real binary, pinned byte for byte: its output, its
// log and its exit code.  The same table runs on every build (the x87's, the
// software type's, aarch64 under the emulator), so all of them give these
// same bytes, and they stay the same however slowly the answers come.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

struct Dialog {
  const char* name;
  const char* input;
  int exitCode;
  const char* eps;  // the answers as echoed
  const char* interval;
  const char* last;    // the line after the answers: the result or the report
  const char* logEps;  // the log's lines 4 to 6 (UTF-8); no result line after a stop
  const char* logInterval;
  const char* logResult;
};

class TranscriptTest : public testing::TestWithParam<Dialog> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    launch_.dir = scratch_.Path();
    launch_.errorFile = scratch_.Path() / "stderr";
  }

  void ExpectPinned(const Ending& ending, const std::string& out,
                    const std::filesystem::path& logFile) const {
    const Dialog& d = GetParam();
    ASSERT_FALSE(ending.timedOut);
    EXPECT_EQ(ending.exitCode, d.exitCode);
    EXPECT_EQ(out, kTitles + "\r\n" + kEpsPrompt + d.eps + "\r\n" + kIntervalPrompt + d.interval +
                       "\r\n" + d.last + "\r\n");
    std::string log = kTitles + d.logEps + "\r\n";
    if (*d.logInterval != '\0') log += std::string(d.logInterval) + "\r\n";
    if (*d.logResult != '\0') log += std::string(d.logResult) + "\r\n";
    EXPECT_EQ(ReadFile(logFile), Cp866(log));
  }

  Scratch scratch_;
  Launch launch_;
};

TEST_P(TranscriptTest, OutputLogAndExitCodeArePinned) {
  std::string out;
  const Ending ending = RunBinary(launch_, GetParam().input, &out);
  ExpectPinned(ending, out, scratch_.Log());
}

// A writer slower than the program: line by line or byte by byte, each
// piece after a pause, the end of input well after the last piece, so the
// program waits at every answer, inside a line and at the exit prompt.  The
// pauses only make the writer slow; the bytes are the same as with the
// input given at once.
TEST_P(TranscriptTest, ASlowWriterGetsTheSameBytes) {
  const std::string input = GetParam().input;
  for (const bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte ? "byte by byte" : "line by line");
    Scratch scratch;
    ASSERT_FALSE(scratch.Path().empty());
    Launch launch = launch_;
    launch.dir = scratch.Path();
    Child child(launch);
    ASSERT_TRUE(child.Started());
    for (std::size_t from = 0; from < input.size();) {
      const std::size_t end = byteByByte ? from : input.find('\n', from);
      const std::size_t next = end == std::string::npos ? input.size() : end + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(byteByByte ? 5 : 50));
      child.Send(input.substr(from, next - from));
      from = next;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child.CloseInput();
    const Ending ending = child.Finish(kRunDeadlineMs);
    ExpectPinned(ending, child.Output(), scratch.Log());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TranscriptTest,
    testing::Values(
        Dialog{"Typical", "0.002\n1 10\n", 0, "0.002", "1 10", "F(3.532) = -3.582",
               "Допустимая погрешность: 0.002", "Интервал поиска: [1.000,10.000]",
               "F(3.532) = -3.582"},
        Dialog{"SmallEps", "1e-15\n1 10\n", 0, "1e-15", "1 10",
               "F(3.531372886605439) = -3.581947320196916",
               "Допустимая погрешность: 0.000000000000001",
               "Интервал поиска: [1.000000000000000,10.000000000000000]",
               "F(3.531372886605439) = -3.581947320196916"},
        // The search runs until the step can shrink no further.
        Dialog{"ZeroEps", "0\n1 10\n", 0, "0", "1 10",
               "F(3.531372886605439340) = -3.581947320196915840",
               "Допустимая погрешность: 0.000000000000000000",
               "Интервал поиска: [1.000000000000000000,10.000000000000000000]",
               "F(3.531372886605439340) = -3.581947320196915840"},
        Dialog{"Reversed", "0.002\n10 1\n", 0, "0.002", "10 1", "F(4.438) = -3.074",
               "Допустимая погрешность: 0.002", "Интервал поиска: [10.000,1.000]",
               "F(4.438) = -3.074"},
        Dialog{"Huge", "0.002\n1 1e12\n", 0, "0.002", "1 1e12", "F(26275.437) = 0.000",
               "Допустимая погрешность: 0.002", "Интервал поиска: [1.000,1000000000000.000]",
               "F(26275.437) = 0.000"},
        // The exit prompt's key typed ahead with the answers.
        Dialog{"KeyTypedAhead", "0.002\n1 10\nq", 0, "0.002", "1 10", "F(3.532) = -3.582",
               "Допустимая погрешность: 0.002", "Интервал поиска: [1.000,10.000]",
               "F(3.532) = -3.582"},
        Dialog{"CommaIs106", "0.002\n1,5 10\n", 106, "0.002", "1,5 10",
               "Runtime error 106 at 0001:008F.", "Допустимая погрешность: 0.002", "", ""},
        Dialog{"OneStep", "0.5\n0 1\n", 0, "0.5", "0 1", "F(0.8) = 11.2",
               "Допустимая погрешность: 0.5", "Интервал поиска: [0.0,1.0]", "F(0.8) = 11.2"},
        // F's exponential overflows at the first inner point.
        Dialog{"FarLeftIs205", "0.002\n-40000 -34500\n", 205, "0.002", "-40000 -34500",
               "Runtime error 205 at 0002:0022.", "Допустимая погрешность: 0.002",
               "Интервал поиска: [-40000.000,-34500.000]", ""},
        Dialog{"SymmetricHugeIs205", "0.002\n-1e30 1e30\n", 205, "0.002", "-1e30 1e30",
               "Runtime error 205 at 0002:0022.", "Допустимая погрешность: 0.002",
               "Интервал поиска: [-1000000000000000000000000000000.000,"
               "1000000000000000000000000000000.000]",
               ""},
        // The marker's column lies beyond the 32-bit range.
        Dialog{"FarRightIs207", "0.002\n1e9 2e9\n", 207, "0.002", "1e9 2e9",
               "F(999999974.845) = 0.000\r\nRuntime error 207 at 0009:002F.",
               "Допустимая погрешность: 0.002", "Интервал поиска: [1000000000.000,2000000000.000]",
               "F(999999974.845) = 0.000"}),
    [](const testing::TestParamInfo<Dialog>& info) { return std::string(info.param.name); });

}  // namespace
