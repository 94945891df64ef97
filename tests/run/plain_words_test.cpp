// What the real binary tells a person on standard error, and the settings
// it checks before the dialog: a stop explained in plain words after its
// report (standard output unchanged), a screenshot that cannot be written
// found out at the start or, at the end, told and never a success, only the
// program's own lines on standard error, and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

const std::string kTypicalAnswers = "0.002\n1 10\n";
std::string TypicalOutput() {
  return kTitles +
         "\r\n"
         "Допустимая погрешность: 0.002\r\n"
         "Интервал изменения аргумента A,B: 1 10\r\n"
         "F(3.532) = -3.582\r\n";
}

struct Outcome {
  Ending ending;
  std::string out;  // standard output
  std::string err;  // standard error
};

class PlainWords : public ::testing::Test {
 protected:
  Launch Here(std::vector<std::string> env = {}, const char* display = "terminal") const {
    Launch launch;
    launch.dir = scratch_.Path();
    launch.display = display;
    launch.env = std::move(env);
    launch.errorFile = scratch_.Path() / "stderr";
    return launch;
  }
  Outcome Run(const Launch& launch, const std::string& input) const {
    Outcome outcome;
    outcome.ending = RunBinary(launch, input, &outcome.out);
    EXPECT_FALSE(outcome.ending.timedOut);
    EXPECT_EQ(outcome.ending.signal, 0);
    outcome.err = ReadFile(launch.errorFile);
    return outcome;
  }
  Outcome Run(const std::string& input, std::vector<std::string> env = {}) const {
    return Run(Here(std::move(env)), input);
  }

  Scratch scratch_;
};

// Each stop: its report stays the last line of standard output, and
// standard error gets one line in words that ends with the code.
TEST_F(PlainWords, EveryStopIsExplainedAfterItsUnchangedReport) {
  const std::string here = scratch_.Path().string();
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& log);
    std::string input;
    int code;
    std::string words;       // standard error, whole
    std::string outputHead;  // standard output before the report
  } cases[] = {
      {"a malformed answer", nullptr, "abc\n", 106,
       "quorvan: the answer is not a number (use a point for decimals): 106\n",
       kTitles + "\r\n" + kEpsPrompt + "abc\r\n"},
      {"a malformed second answer", nullptr, "0.002\n1,5 10\n", 106,
       "quorvan: the answer is not a number (use a point for decimals): 106\n",
       kTitles + "\r\n" + kEpsPrompt + "0.002\r\n" + kIntervalPrompt + "1,5 10\r\n"},
      {"a directory in the log's place", [](const fs::path& log) { fs::create_directory(log); },
       kTypicalAnswers, 5,
       "quorvan: cannot create quorvan.log in " + here + ": is a directory: 5\n", ""},
      {"a pipe that no one reads as the log",
       [](const fs::path& log) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }, kTypicalAnswers, 152,
       "quorvan: cannot create quorvan.log in " + here + ": no such device or address: 152\n", ""},
      {"F overflows", nullptr, "0.002\n-40000 -39000\n", 205,
       "quorvan: floating-point overflow: F is too large there (keep x above about -34069.6): "
       "205\n",
       kTitles + "\r\n" + kEpsPrompt + "0.002\r\n" + kIntervalPrompt + "-40000 -39000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(scratch_.Log());
    if (c.prepare != nullptr) c.prepare(scratch_.Log());
    const Outcome run = Run(c.input);
    EXPECT_EQ(run.ending.exitCode, c.code);
    const Report report = FinalReport(run.out);
    ASSERT_TRUE(report.valid) << run.out;
    EXPECT_EQ(report.code, c.code);
    EXPECT_EQ(run.out.substr(0, run.out.rfind("Runtime error ")), c.outputHead);
    EXPECT_EQ(run.err, c.words);
  }
}

// As nobody, so that root's pass through every permission check does not
// hide it.
TEST_F(PlainWords, ARefusedLogNamesItsDirectoryAndTheReason) {
  // Standard error is opened before the child becomes nobody.
  fs::permissions(scratch_.Path(), static_cast<fs::perms>(0555));
  Launch launch = Here();
  launch.unprivileged = true;
  const Outcome run = Run(launch, kTypicalAnswers);
  fs::permissions(scratch_.Path(), static_cast<fs::perms>(0755));
  EXPECT_EQ(run.ending.exitCode, 5);
  EXPECT_EQ(run.err, "quorvan: cannot create quorvan.log in " + scratch_.Path().string() +
                         ": permission denied: 5\n");
}

// A screenshot that cannot be written stops the program before the dialog,
// as a bad setting does: exit code 2, nothing on standard output, no log.
TEST_F(PlainWords, AnUnwritableScreenshotIsABadSetting) {
  const fs::path dir = scratch_.Path();
  fs::create_directory(dir / "taken.png");
  ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0644), 0);
  struct Case {
    std::string path;
    std::string why;  // the end of the message
  } cases[] = {
      {(dir / "missing" / "shot.png").string(),
       "cannot create a file in " + (dir / "missing").string() + ": no such file or directory\n"},
      {"taken.png", "it is a directory\n"},
      {"pipe.png", "it is not a regular file\n"},
      {"/proc/shot.png", "cannot create a file in /proc: "},
      {std::string(296, 'n') + ".png", "file name too long\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome run = Run(kTypicalAnswers, {"QUORVAN_SCREENSHOT=" + c.path});
    EXPECT_EQ(run.ending.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("quorvan: QUORVAN_SCREENSHOT is \"" + c.path + "\": ", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(scratch_.Log()));
  }
  // taken.png, pipe.png and stderr: the check left nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// Usable at the start, gone at the end: the run itself is the same, and the
// exit code says the picture is missing.
TEST_F(PlainWords, AScreenshotThatFailsAtTheEndIsNoSuccess) {
  const fs::path shots = scratch_.Path() / "shots";
  fs::create_directory(shots);
  Child child(Here({"QUORVAN_SCREENSHOT=" + (shots / "shot.png").string()}));
  child.Send("0.002\n");
  ASSERT_TRUE(child.WaitForOutput("A,B: ", kRunDeadlineMs)) << child.Output();
  fs::remove(shots);
  // The exit key comes with the answer, so the prompt finds it waiting and
  // never stands as a line, however slowly the pipe's end would arrive.
  child.Send("1 10\nq");
  child.CloseInput();
  const Ending ending = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(ending.exitCode, 73);
  EXPECT_EQ(child.Output(), TypicalOutput());
  EXPECT_EQ(ReadFile(scratch_.Path() / "stderr"), "quorvan: cannot write the screenshot " +
                                                      (shots / "shot.png").string() +
                                                      ": no such file or directory\n");
  EXPECT_EQ(ReadFile(scratch_.Log()).size(), 171u);
}

// Libraries that the window brings write their own complaints; a window
// that cannot open says so in the program's words only.  Here SDL looks for
// a Wayland desktop with no runtime directory.
TEST_F(PlainWords, StandardErrorHoldsOnlyTheProgramsOwnLines) {
  const Outcome run = Run(Here({"WAYLAND_DISPLAY=wayland-quorvan-none"}, "window"), "");
  EXPECT_EQ(run.ending.exitCode, 100);
  ASSERT_FALSE(run.err.empty());
  std::size_t from = 0;
  while (from < run.err.size()) {
    const std::size_t end = run.err.find('\n', from);
    const std::string line = run.err.substr(from, end - from);
    EXPECT_EQ(line.rfind("quorvan: ", 0), 0u) << "not the program's: " << line;
    from = end == std::string::npos ? run.err.size() : end + 1;
  }
}

TEST_F(PlainWords, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string outHead;  // standard output begins with it
    std::string err;      // standard error, whole
  } cases[] = {
      {{"--help"}, 0, "Usage: quorvan", ""},
      {{"-h"}, 0, "Usage: quorvan", ""},
      {{"--version"}, 0, "quorvan ", ""},
      {{"--help", "--version"}, 0, "Usage: quorvan", ""},
      {{"--version", "--help"}, 0, "Usage: quorvan", ""},
      {{"--version", "--version"}, 0, "quorvan ", ""},
      {{"--frobnicate"},
       2,
       "",
       "quorvan: unknown argument '--frobnicate' (try 'quorvan --help')\n"},
      {{"--help", "extra"}, 2, "", "quorvan: unknown argument 'extra' (try 'quorvan --help')\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
    Launch launch = Here();
    launch.args = c.args;
    const Outcome run = Run(launch, "");
    EXPECT_EQ(run.ending.exitCode, c.code);
    EXPECT_EQ(run.out.rfind(c.outHead, 0), 0u) << run.out;
    if (c.outHead.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(fs::exists(scratch_.Log()));
  }
}

}  // namespace
