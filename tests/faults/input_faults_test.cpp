// Standard input as a hostile environment gives it: lines without end, a
// flood of empty lines, a descriptor that cannot be read, and input that
// ends before the answers.  The binary on pipes or with its input from a
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

const std::string kTypicalResult = "F(3.532) = -3.582\r\n";

// What the console shows up to the first answer.
std::string UpToFirstAnswer() { return kTitles + "\r\n" + kEpsPrompt; }

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime reserves far more address space than 64 MB: there
// the bound is the child's peak resident memory instead.
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
constexpr long long kMemoryBound = 64ll << 20;

// A line far longer than the 126 characters kept costs no more memory than
// a short one: the run survives an address space of 64 MB, which a line of
// 100 MB held whole would not fit in.
TEST(EndlessLine, IsReadInBoundedMemory) {
  constexpr std::size_t kLength = 100u << 20;
  struct Case {
    const char* what;
    std::string after;   // what follows the long line of blanks
    std::string result;  // the console's last line
  } cases[] = {
      {"then the answers", "\n0.002\n1 10\n", kTypicalResult},
      {"and nothing after it", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    if (kLimitAddressSpace) launch.addressSpaceLimit = kMemoryBound;
    Child child(launch);
    const std::string chunk(1 << 20, ' ');
    for (std::size_t sent = 0; sent < kLength; sent += chunk.size()) child.Send(chunk);
    child.Send(c.after);
    child.CloseInput();
    const Ending end = child.Finish(kRunDeadlineMs);
    ASSERT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, 0) << "ended by a signal";
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_LT(end.maxResidentKb * 1024, kMemoryBound);
    // The blanks kept are echoed; the log has all its lines.
    const std::string out = child.Output();
    EXPECT_EQ(out.substr(0, UpToFirstAnswer().size() + 128),
              UpToFirstAnswer() + std::string(126, ' ') + "\r\n");
    EXPECT_EQ(Lines(ReadFile(scratch.Log())).size(), 6u);
    if (!c.result.empty()) {
      EXPECT_TRUE(out.ends_with(c.result)) << out.substr(out.size() - 200);
    }
  }
}

// Many empty lines before the answers scroll the console window, and the
// plot under it, away; the screen at the end is the same as after a
// hundred, and the run ends in good time (a scroll of the framebuffer for
// each line would take half a minute).
TEST(EmptyLines, AFloodScrollsToTheSameScreen) {
  Scratch scratch;
  auto runWith = [&](int emptyLines) {
    const std::string name = std::to_string(emptyLines);
    WriteFile(scratch.Path() / (name + ".txt"), std::string(emptyLines, '\n') + "0.002\n1 10\n");
    fs::create_directory(scratch.Path() / name);
    Launch launch;
    launch.dir = scratch.Path() / name;
    launch.inputFile = scratch.Path() / (name + ".txt");
    launch.outputFile = "/dev/null";  // the echo is not what is looked at
    launch.env = {"QUORVAN_SCREENSHOT=" + (scratch.Path() / (name + ".png")).string()};
    Child child(launch);
    const Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_FALSE(end.timedOut) << emptyLines << " empty lines: still scrolling after "
                               << kRunDeadlineMs << " ms";
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(ReadFile(launch.dir / "quorvan.log"), Joined(TypicalLogLines()));
    return ReadFile(scratch.Path() / (name + ".png"));
  };
  const std::string few = runWith(100);
  const std::string flood = runWith(2'000'000);
  ASSERT_FALSE(few.empty());
  EXPECT_TRUE(few == flood) << "the screens differ";
}

// A standard input that cannot be read is a failed console read: the run
// stops at the first answer with the code of the operating system's error,
// as a failed write does; the log keeps its finished lines.
TEST(InputFaults, AFailedReadStopsTheRun) {
  struct Case {
    const char* what;
    bool closed;
    bool directory;
    int code;
  } cases[] = {
      {"standard input closed (EBADF)", true, false, 162},
      {"standard input a directory (EISDIR)", false, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    launch.closeInput = c.closed;
    if (c.directory) launch.inputFile = scratch.Path();
    std::string out;
    const Ending end = RunBinary(launch, "", &out);
    ASSERT_FALSE(end.timedOut);
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitCode, c.code);
    const std::size_t at = out.rfind("Runtime error ");
    ASSERT_NE(at, std::string::npos) << out;
    const Report report = ParseReport(out.substr(at));
    ASSERT_TRUE(report.valid) << out;
    EXPECT_EQ(report.code, c.code);
    // Nothing was read, so nothing is echoed: the report follows the prompt.
    EXPECT_TRUE(out.starts_with(UpToFirstAnswer() + "Runtime error ")) << out;
    EXPECT_EQ(Lines(ReadFile(scratch.Log())).size(), 3u);
  }
}

// When the input ends, only the lines the reader took are echoed, each with
// its line end: no empty line for an answer that never came.
TEST(InputEnds, OnlyTheLinesTakenAreEchoed) {
  struct Case {
    const char* input;
    std::string dialog;  // the console from the first prompt to the result line
  } cases[] = {
      {"0.002\n-5\n", "0.002\r\n" + kIntervalPrompt + "-5\r\nF(-"},
      {"0.002\n", "0.002\r\n" + kIntervalPrompt + "F("},
      {"", kIntervalPrompt + "F("},
      {"0.00", "0.00\r\n" + kIntervalPrompt + "F("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Scratch scratch;
    Launch launch;
    launch.dir = scratch.Path();
    std::string out;
    const Ending end = RunBinary(launch, c.input, &out);
    ASSERT_FALSE(end.timedOut);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_TRUE(out.starts_with(UpToFirstAnswer() + c.dialog)) << out;
  }
}

}  // namespace
