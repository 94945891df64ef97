// Every input ends: whatever is typed, and wherever the input stops, the run
// ends by itself, with a code that the program documents, never with a
// signal, and its output ends with the result line or a report line.  The
// answers come from a generator with a fixed seed; most runs are in-process
// (each in a forked copy, killed at the deadline), a handful are the binary.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/forked_run.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

// One input: the lines, as from a pipe, and how it ends.
struct Input {
  std::vector<std::string> lines;
  bool lastWithoutLineEnd = false;    // the input ends in the middle of its last line
  std::vector<int> graphicsFailures;  // the first graphics start-ups fail so

  std::string Describe() const {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      for (unsigned char c : lines[i]) {
        if (c == 26) {
          text += "^Z";
        } else {
          text += static_cast<char>(c);
        }
      }
      if (i + 1 < lines.size() || !lastWithoutLineEnd) text += "\\n";
    }
    if (lines.empty()) text = "(nothing)";
    if (text.size() > 160) text = text.substr(0, 150) + "...";
    for (int code : graphicsFailures) text += " [graphics fails " + std::to_string(code) + "]";
    return text;
  }
  std::string Piped() const {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      if (i + 1 < lines.size() || !lastWithoutLineEnd) text += "\n";
    }
    return text;
  }
};

// Tolerances from far too big to far too small, zero, negative and malformed.
const char* const kEpsTokens[] = {
    "0.002",  "0.5",   "1",   "1e300", "1e4000", "1e-30", "1e-4950", "0",  "-0",   "-1",
    "-1e-10", "1e-18", "abc", "1,5",   "+",      ".",     "1e$A",    "5.", "0x10", "1e4933",
};
// Interval ends: ordinary, equal, far apart, beyond the exponential's range
// (|x| above about 34069.6) and beyond the extended range, and malformed.
const char* const kEndTokens[] = {
    "1",      "10",      "0",       "-1",     "3.5",    "20",  "1e5",   "-1e5",
    "1e4932", "-1e4932", "1e-4950", "34069",  "-34070", "1e9", "1e300", "-1e300",
    ".5",     "abc",     "1,5",     "1e4999", "-",      "7.1",
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  Input Next() {
    Input input;
    if (OneIn(12)) {
      input.graphicsFailures.assign(1 + Below(2), -3);
      // The driver directory's answers, or none: then the answers are taken for it.
      if (!OneIn(3)) input.lines.push_back("c:\\bgi");
    }
    if (OneIn(8)) input.lines.push_back(OneIn(2) ? "" : "   \t ");
    input.lines.push_back(Decorated(Pick(kEpsTokens)));
    std::string a = Pick(kEndTokens);
    std::string b = OneIn(6) ? a : Pick(kEndTokens);
    switch (Below(4)) {
      case 0:
        input.lines.push_back(a + "\t" + b);
        break;
      case 1:
        input.lines.push_back(Decorated(a));
        input.lines.push_back(Decorated(b));
        break;
      case 2:
        input.lines.push_back(" " + a + "  " + b + " and more");
        break;
      default:
        input.lines.push_back(Decorated(a) + " " + b);
    }
    if (OneIn(5)) input.lines[Below(input.lines.size())] = LongLine();
    if (OneIn(8)) {
      std::string& line = input.lines[Below(input.lines.size())];
      line.insert(Below(line.size() + 1), 1, '\x1a');
    }
    // The input ends early (ending with no line at all is one of the fixed cases).
    if (OneIn(4)) input.lines.resize(1 + Below(input.lines.size()));
    if (!input.lines.empty() && OneIn(5)) input.lastWithoutLineEnd = true;
    return input;
  }

 private:
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <std::size_t N>
  std::string Pick(const char* const (&pool)[N]) {
    return pool[Below(N)];
  }
  std::string Decorated(const std::string& token) {
    switch (Below(6)) {
      case 0:
        return "  " + token;
      case 1:
        return token + " trailing text";
      case 2:
        return "\t" + token + "\t";
      default:
        return token;
    }
  }
  // 200 characters: longer than a typed line (126) and than a number (64).
  std::string LongLine() {
    switch (Below(4)) {
      case 0:
        return std::string(200, '1');
      case 1:
        return std::string(195, ' ') + "0.002";
      case 2:
        return "0.002" + std::string(195, ' ');
      default:
        return std::string(70, '9') + " " + std::string(129, '8');
    }
  }

  std::mt19937 random_;
};

// Inputs that end at each place where the run waits, then generated ones.
std::vector<Input> Inputs() {
  std::vector<Input> inputs = {
      {{}, false, {}},                   // an empty input
      {{"0.002"}, false, {}},            // ends at the second prompt
      {{"0.002", "1"}, false, {}},       // ends between A and B
      {{"0.00"}, true, {}},              // ends in the middle of the first answer
      {{"0.002", "1 1"}, true, {}},      // in the middle of the second
      {{"\x1a"}, false, {}},             // Ctrl-Z as the first answer
      {{"0.002", "\x1a 5"}, false, {}},  // and as the second
      {{}, false, {-3}},                 // ends at the driver directory's prompt
      {{"c:\\bgi"}, true, {-3, -3}},     // ends at its second asking
  };
  Generator generator(20261222);
  while (inputs.size() < 300) inputs.push_back(generator.Next());
  return inputs;
}

const std::set<int> kDocumentedCodes = {0, 100, 101, 106, 200, 205, 207};

bool IsResultLine(const std::string& line) {
  static const std::regex kResult("F\\(.+\\) = .+");
  return std::regex_match(line, kResult);
}

// The console's last line ends with the result line: after an answer that
// was never typed (the input had ended) it stands right after the prompt.
bool EndsWithResultLine(const std::string& text, const std::string& result) {
  return IsResultLine(result) && LastLine(text).ends_with(result);
}

// What any ending must satisfy, in-process: the code, the last text, and a
// log of whole lines, as many as the place of the stop lets it hold.
void ExpectAnEnding(const ForkedRun& run, const std::string& log) {
  ASSERT_FALSE(run.ending.timedOut) << "did not end within " << kRunDeadlineMs << " ms";
  ASSERT_EQ(run.ending.signal, 0) << "ended by a signal";
  const int code = run.ending.exitCode;
  EXPECT_TRUE(kDocumentedCodes.contains(code)) << "exit code " << code;
  const std::vector<std::string> lines = Lines(log);
  EXPECT_TRUE(log.empty() || log.ends_with("\r\n")) << "a torn line in the log";
  if (code == 0) {
    EXPECT_TRUE(run.reports.empty());
    ASSERT_EQ(lines.size(), 6u) << log;
    EXPECT_TRUE(EndsWithResultLine(run.console, lines[5]))
        << "the console's last line: " << LastLine(run.console) << "\nthe log's: " << lines[5];
    return;
  }
  ASSERT_EQ(run.reports.size(), 1u);
  const Report report = ParseReport(run.reports[0]);
  EXPECT_TRUE(report.valid) << run.reports[0];
  EXPECT_EQ(report.code, code);
  switch (code) {
    case 100:  // at the driver directory's prompt, before any line
      EXPECT_TRUE(lines.empty()) << log;
      break;
    case 106:  // at an answer: the titles, and line 4 after the first answer
      EXPECT_GE(lines.size(), 3u);
      EXPECT_LE(lines.size(), 4u);
      break;
    default:  // the arithmetic, from the search on
      EXPECT_GE(lines.size(), 5u);
  }
}

TEST(EveryInputEnds, InProcess) {
  std::set<int> seen;
  for (const Input& input : Inputs()) {
    SCOPED_TRACE(input.Describe());
    Scratch scratch;
    ForkedRun run = RunForked(scratch.Path(), [&](OffscreenDisplay& display) {
      if (!input.graphicsFailures.empty()) display.FailGraphics(input.graphicsFailures);
      for (std::size_t i = 0; i < input.lines.size(); ++i) {
        if (i + 1 == input.lines.size() && input.lastWithoutLineEnd) {
          display.EndWithoutLineEnd(input.lines[i]);
        } else {
          display.AddLine(input.lines[i]);
        }
      }
    });
    ExpectAnEnding(run, ReadFile(scratch.Log()));
    seen.insert(run.ending.exitCode);
  }
  // The inputs reach every kind of ending that answers can cause (a division
  // by zero cannot arise from them).
  for (int code : {0, 100, 106, 205, 207}) {
    EXPECT_TRUE(seen.contains(code)) << "no run ended with " << code;
  }
}

// The binary ends the same way as the in-process run of the same input,
// with the same last line on standard output.
TEST(EveryInputEnds, BinaryAgreesWithInProcess) {
  const std::vector<Input> inputs = Inputs();
  int runs = 0;
  for (const Input& input : inputs) {
    if (!input.graphicsFailures.empty()) continue;  // the terminal always starts graphics
    if (++runs > 16) break;
    SCOPED_TRACE(input.Describe());
    Scratch inProcess, binary;
    ForkedRun expected = RunForked(inProcess.Path(), [&](OffscreenDisplay& display) {
      for (std::size_t i = 0; i < input.lines.size(); ++i) {
        if (i + 1 == input.lines.size() && input.lastWithoutLineEnd) {
          display.EndWithoutLineEnd(input.lines[i]);
        } else {
          display.AddLine(input.lines[i]);
        }
      }
    });
    Launch launch;
    launch.dir = binary.Path();
    std::string out;
    Ending end = RunBinary(launch, input.Piped(), &out);
    ASSERT_FALSE(end.timedOut) << "did not end within " << kRunDeadlineMs << " ms";
    ASSERT_EQ(end.signal, 0) << "ended by a signal";
    EXPECT_EQ(end.exitCode, expected.ending.exitCode);
    const std::string last = LastLine(out);
    if (end.exitCode == 0) {
      const std::vector<std::string> log = Lines(ReadFile(binary.Log()));
      ASSERT_EQ(log.size(), 6u);
      EXPECT_TRUE(EndsWithResultLine(out, log[5])) << out;
    } else {
      ASSERT_EQ(expected.reports.size(), 1u);
      EXPECT_EQ(last + "\r\n", expected.reports[0]) << out;
    }
    EXPECT_EQ(ReadFile(binary.Log()), ReadFile(inProcess.Log()));
  }
}

}  // namespace

namespace {

// Without a desktop the display in use by default is the terminal: piped
// answers give the typical result, they do not wait for a window no one sees.
TEST(EveryInputEnds, WithoutADesktopTheDefaultDisplayTakesThePipe) {
  Scratch scratch;
  Launch launch;
  launch.dir = scratch.Path();
  launch.display = nullptr;
  std::string out;
  Ending end = RunBinary(launch, "0.002\n1 10\n", &out);
  ASSERT_FALSE(end.timedOut) << "still waiting after " << kRunDeadlineMs << " ms";
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(LastLine(out), "F(3.532) = -3.582");
}

}  // namespace
