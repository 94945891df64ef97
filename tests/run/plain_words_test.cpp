// What the real binary tells a person on standard error, and the settings
// it checks before the dialog: a stop explained in plain words after its
// report (standard output unchanged), a screenshot that cannot be written
// found out at the start or, at the end, told and never a success, only the
// program's own lines on standard error, and the command line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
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
       "quorvan: the answer \"abc\" is not a number: 106\n",
       kTitles + "\r\n" + kEpsPrompt + "abc\r\n"},
      {"a malformed second answer", nullptr, "0.002\n1,5 10\n", 106,
       "quorvan: the answer \"1,5\" has a comma: use a point for decimals, as in 1.5: 106\n",
       kTitles + "\r\n" + kEpsPrompt + "0.002\r\n" + kIntervalPrompt + "1,5 10\r\n"},
      {"a directory in the log's place", [](const fs::path& log) { fs::create_directory(log); },
       kTypicalAnswers, 5,
       "quorvan: cannot create quorvan.log in " + here + ": is a directory: 5\n", ""},
      {"a pipe that no one reads as the log",
       [](const fs::path& log) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }, kTypicalAnswers, 152,
       "quorvan: cannot create quorvan.log in " + here +
           ": it is a pipe that nothing reads (start its reader first, or "
           "remove the pipe): 152\n",
       ""},
      {"F overflows", nullptr, "0.002\n-40000 -39000\n", 205,
       "quorvan: floating-point overflow: F is too large at x = -39381.966 (keep x above about "
       "-34005): "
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

// Every stop the program can make, by code and by place: the words say
// what happened there, in terms of what was typed or which file or stream
// failed, never another stop's advice.  (4 needs a limit on handles that the
// loader of the binary would hit first: the fault suite runs it in-process.
// No answer divides by zero, so 200 has no row.)
TEST_F(PlainWords, EveryStopsWordsNameWhatHappened) {
  const fs::path dir = scratch_.Path();
  const std::string here = dir.string();
  // A file-size limit would hold standard error's file too: a full disk.
  std::optional<SmallDisk> readOnly, full;
  if (CanMount()) {
    readOnly.emplace(dir / "ro", "size=64k");
    ASSERT_TRUE(readOnly->Mounted()) << readOnly->Error();
    ASSERT_TRUE(readOnly->MakeReadOnly());
    full.emplace(dir / "full", "size=16k");
    ASSERT_TRUE(full->Mounted()) << full->Error();
    ASSERT_TRUE(full->Fill());
  }
  const fs::path gone = dir / "gone";
  struct Case {
    const char* what;
    std::string input;
    void (*prepare)(Launch& launch, const fs::path& dir);
    int code;
    unsigned unit;                   // of the report; 0: standard output cannot show it
    std::vector<std::string> words;  // each in the line, in this order
  } cases[] = {
      {"the current directory removed",
       kTypicalAnswers,
       [](Launch& l, const fs::path& d) {
         fs::create_directory(d / "gone");
         l.dir = d / "gone";
         l.removeDir = true;
       },
       3,
       1,
       {"cannot create quorvan.log in ", "no such file or directory"}},
      {"standard input a directory",
       "",
       [](Launch& l, const fs::path& d) { l.inputFile = d; },
       5,
       1,
       {"cannot read standard input: it is a directory (give the answers from a file"}},
      {"the graphics start-up prompt at the end of input",
       "",
       [](Launch& l, const fs::path&) { l.display = "window"; },
       100,
       7,
       {"the input ended at the prompt for a graphics driver directory"}},
      {"a full disk",
       kTypicalAnswers,
       [](Launch& l, const fs::path& d) { l.dir = d / "full"; },
       101,
       1,
       {"cannot write quorvan.log in ", "no space left on device"}},
      {"standard output closed by its reader",
       kTypicalAnswers,
       [](Launch& l, const fs::path&) { l.outputReaderGone = true; },
       101,
       0,
       {"standard output was closed by its reader"}},
      {"standard output a full device",
       kTypicalAnswers,
       [](Launch& l, const fs::path&) { l.outputFile = "/dev/full"; },
       101,
       0,
       {"cannot write standard output: no space left on device"}},
      {"a comma in the first answer",
       "0,002\n1 10\n",
       nullptr,
       106,
       1,
       {"the answer \"0,002\" has a comma: use a point for decimals"}},
      {"letters", "0.002\nабв 10\n", nullptr, 106, 1, {"the answer \"абв\" is not a number"}},
      {"nan", "nan\n", nullptr, 106, 1, {"the answer \"nan\" is not a number"}},
      {"a hexadecimal number",
       "0.002\n0x10 20\n",
       nullptr,
       106,
       1,
       {"the answer \"0x10\" is not a number as the program reads it: write decimals"}},
      {"a number beyond the range",
       "0.002\n1 1e5000\n",
       nullptr,
       106,
       1,
       {"the answer \"1e5000\" is too large"}},
      {"a read-only disk",
       kTypicalAnswers,
       [](Launch& l, const fs::path& d) { l.dir = d / "ro"; },
       150,
       1,
       {"cannot create quorvan.log in ", "read-only file system"}},
      {"a pipe that nothing reads as the log",
       kTypicalAnswers,
       [](Launch&, const fs::path& d) { ASSERT_EQ(mkfifo((d / "quorvan.log").c_str(), 0644), 0); },
       152,
       1,
       {"cannot create quorvan.log in " + here + ": it is a pipe that nothing reads"}},
      {"standard input closed",
       "",
       [](Launch& l, const fs::path&) { l.closeInput = true; },
       162,
       1,
       {"standard input is closed"}},
      {"standard output closed",
       kTypicalAnswers,
       [](Launch& l, const fs::path&) { l.closeOutput = true; },
       162,
       0,
       {"standard output is closed"}},
      {"F beyond its left bound",
       "0.002\n-40000 -39000\n",
       nullptr,
       205,
       2,
       {"F is too large at x = -39381.966", "(keep x above about -34005)"}},
      {"a wide positive interval",
       "0.002\n1 1e20\n",
       nullptr,
       205,
       2,
       {"F is too large at x = -1.07499", "below A", "drift down past A",
        "keep B - A below about 3.2e+12"}},
      {"an interval past 2x^2's range",
       "0.002\n1 1e4000\n",
       nullptr,
       205,
       2,
       {"F is too large at x = 6.18034", "2x^2 is beyond the largest number",
        "about -7.7e2465 and 7.7e2465"}},
      {"an interval longer than the largest number",
       "0.002\n-1e4932 1e4932\n",
       nullptr,
       205,
       3,
       {"the interval is too long (B - A is beyond the largest number"}},
      {"a minimum too far out for the marker",
       "0.002\n1e9 2e9\n",
       nullptr,
       207,
       9,
       {"the minimum found, x = 999999974.8", "the marker's pixel column", "107374182.3"}},
      {"F too large at the minimum for the marker",
       "0.002\n-40 -35\n",
       nullptr,
       207,
       9,
       {"F at the minimum found, x = -35.0", "the marker's pixel height",
        "keep x above about -31.85"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if ((c.code == 150 || std::string_view(c.what) == "a full disk") && !readOnly) {
      std::printf("skipped %s: the disk is a mount, which needs root\n", c.what);
      continue;
    }
    fs::remove_all(scratch_.Log());
    Launch launch = Here();
    if (c.prepare != nullptr) c.prepare(launch, dir);
    const Outcome run = Run(launch, c.input);
    EXPECT_EQ(run.ending.exitCode, c.code);
    if (c.unit != 0) {
      // A stop at a prompt stands after it on the same line.
      const std::size_t at = run.out.rfind("Runtime error ");
      const Report report =
          ParseReport(at == std::string::npos ? std::string_view() : run.out.substr(at));
      EXPECT_TRUE(report.valid) << run.out;
      EXPECT_EQ(report.code, c.code);
      EXPECT_EQ(report.unit, c.unit);
    }
    // The program's own last line, with the code at its end.
    const std::size_t lineEnd =
        run.err.size() < 2 ? std::string::npos : run.err.rfind('\n', run.err.size() - 2);
    const std::string last = lineEnd == std::string::npos ? run.err : run.err.substr(lineEnd + 1);
    EXPECT_EQ(last.rfind("quorvan: ", 0), 0u) << run.err;
    EXPECT_TRUE(last.ends_with(": " + std::to_string(c.code) + "\n")) << run.err;
    std::size_t from = 0;
    for (const std::string& words : c.words) {
      const std::size_t at = run.err.find(words, from);
      EXPECT_NE(at, std::string::npos) << "\"" << words << "\" not in " << run.err;
      if (at != std::string::npos) from = at + words.size();
    }
    // The advice of one stop never comes with another's.
    for (const char* other : {"use a point", "a directory where you may write", "free some space",
                              "-34005", "is quorvan.log a pipe"}) {
      if (std::none_of(c.words.begin(), c.words.end(),
                       [&](const std::string& w) { return w.find(other) != std::string::npos; }) &&
          !(c.code == 205 && std::string(other) == "-34005") &&
          !(c.code == 101 && std::string(other) == "free some space")) {
        EXPECT_EQ(run.err.find(other), std::string::npos) << other << " in " << run.err;
      }
    }
    fs::remove_all(gone);
  }
}

// As nobody, so that root's pass through every permission check does not
// hide it.
TEST_F(PlainWords, ARefusedLogNamesItsDirectoryAndTheReason) {
  std::string why;
  if (!UnprivilegedRunPossible(why)) GTEST_SKIP() << why;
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
