// The run log's faults, for real: the binary is run in a fresh directory
// that cannot take the log in one way or another, and each run must end with
// its report and code, leaving the log with exactly what it must hold.
//
// Permissions are checked as nobody: root passes every permission check.
// Mounting needs root; those cases are skipped without it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/faults/forked_run.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

const std::string kTypicalAnswers = "0.002\n1 10\n";

// The console's transcript up to the first answer, and the typical answers
// up to the search.
std::string DialogTo(const std::string& eps) {
  return kTitles + "\r\n" + kEpsPrompt + eps + "\r\n";
}
std::string Dialog() { return DialogTo("0.002") + kIntervalPrompt + "1 10\r\n"; }

struct Outcome {
  Ending ending;
  std::string out;
  Report report;
};

Outcome RunIn(const Launch& launch, const std::string& input = kTypicalAnswers) {
  Outcome run;
  run.ending = RunBinary(launch, input, &run.out);
  run.report = FinalReport(run.out);
  return run;
}

Launch In(const fs::path& dir) {
  Launch launch;
  launch.dir = dir;
  return launch;
}

// Where a stop at the run log's creation (the run's first statement) reports:
// a directory in the log's place cannot be opened as a file.
Report CreationStatement() {
  Scratch scratch;
  fs::create_directory(scratch.Log());
  return RunIn(In(scratch.Path())).report;
}

// A stop at the log's creation comes before graphics mode and before any text: the
// report is all that standard output gets.
void ExpectStoppedAtCreation(const Outcome& run, int code) {
  ASSERT_FALSE(run.ending.timedOut);
  EXPECT_EQ(run.ending.signal, 0);
  EXPECT_EQ(run.ending.exitCode, code);
  ASSERT_TRUE(run.report.valid) << run.out;
  EXPECT_EQ(run.report.code, code);
  EXPECT_EQ(run.out.size(), std::string("Runtime error 005 at 0001:0001.\r\n").size()) << run.out;
  static const Report kCreation = CreationStatement();
  EXPECT_EQ(run.report.unit, kCreation.unit);
  EXPECT_EQ(run.report.line, kCreation.line);
}

TEST(LogCreation, RefusedPermissionIsAccessDenied) {
  std::string why;
  if (!UnprivilegedRunPossible(why)) GTEST_SKIP() << why;
  struct Case {
    const char* what;
    mode_t dirMode;
    bool oldLog;  // a read-only log of the same name is there
  } cases[] = {
      {"a read-only log of the same name", 0777, true},
      {"a directory without write permission", 0555, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    const std::string oldLog = "an earlier run's log\r\n";
    if (c.oldLog) WriteFile(scratch.Log(), oldLog, 0444);
    fs::permissions(scratch.Path(), static_cast<fs::perms>(c.dirMode));
    Launch launch = In(scratch.Path());
    launch.unprivileged = true;
    ExpectStoppedAtCreation(RunIn(launch), 5);
    EXPECT_EQ(fs::exists(scratch.Log()), c.oldLog);
    if (c.oldLog) {
      EXPECT_EQ(ReadFile(scratch.Log()), oldLog) << "the old log is left as it was";
    }
  }
}

// A link in a sticky world-writable directory is followed only when it is
// the user's own or the directory owner's, whatever the system's own
// protected_symlinks setting: else root's run would write the log over any
// file another user points it at.  Refused, the log is access denied.
TEST(LogCreation, AnotherUsersLinkInASharedDirectoryIsAccessDenied) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user are made by root (lchown)";
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* what;
    mode_t dirMode;
    uid_t dirOwner, linkOwner;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky shared directory", 01777, 0, kNobody, false},
      {"the user's own link there", 01777, 0, 0, true},
      {"the directory owner's link there", 01777, kNobody, kNobody, true},
      {"another user's link in a shared directory that is not sticky", 0777, 0, kNobody, true},
      {"another user's link in a sticky directory only its owner writes", 01755, 0, kNobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    const fs::path shared = scratch.Path() / "shared";
    const fs::path target = scratch.Path() / "target";
    const std::string precious = "not a log\n";
    WriteFile(target, precious);
    fs::create_directory(shared);
    ASSERT_EQ(chown(shared.c_str(), c.dirOwner, c.dirOwner), 0);
    ASSERT_EQ(chmod(shared.c_str(), c.dirMode), 0);
    const fs::path link = shared / "quorvan.log";
    fs::create_symlink(target, link);
    ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    const Outcome run = RunIn(In(shared));
    if (c.followed) {
      EXPECT_EQ(run.ending.exitCode, 0) << run.out;
      EXPECT_EQ(ReadFile(target), Joined(TypicalLogLines()));
      EXPECT_TRUE(fs::is_symlink(link)) << "the link itself stays";
    } else {
      ExpectStoppedAtCreation(run, 5);
      EXPECT_EQ(ReadFile(target), precious);
    }
  }
}

TEST(LogCreation, RemovedCurrentDirectoryIsPathNotFound) {
  Scratch scratch;
  const fs::path gone = scratch.Path() / "gone";
  fs::create_directory(gone);
  Launch launch = In(gone);
  launch.removeDir = true;  // the child stands in it; it is removed before the program starts
  ExpectStoppedAtCreation(RunIn(launch), 3);
  EXPECT_FALSE(fs::exists(gone));
}

TEST(LogCreation, WriteProtectedDiskIs150) {
  if (!CanMount()) GTEST_SKIP() << "a write-protected disk is a read-only mount, which needs root";
  for (bool oldLog : {false, true}) {
    SCOPED_TRACE(oldLog ? "with an earlier log on it" : "empty");
    Scratch scratch;
    SmallDisk disk(scratch.Path() / "disk", "size=16k");
    ASSERT_TRUE(disk.Mounted()) << disk.Error();
    const std::string old = "an earlier run's log\r\n";
    if (oldLog) WriteFile(disk.Path() / "quorvan.log", old);
    ASSERT_TRUE(disk.MakeReadOnly());
    ExpectStoppedAtCreation(RunIn(In(disk.Path())), 150);
    EXPECT_EQ(fs::exists(disk.Path() / "quorvan.log"), oldLog);
    if (oldLog) {
      EXPECT_EQ(ReadFile(disk.Path() / "quorvan.log"), old);
    }
  }
}

TEST(LogCreation, FullDirectoryIsAccessDenied) {
  if (!CanMount()) GTEST_SKIP() << "a full directory is a tmpfs without free inodes: needs root";
  Scratch scratch;
  // The root directory takes the only inode: no file can be made.
  SmallDisk disk(scratch.Path() / "disk", "size=16k,nr_inodes=1");
  ASSERT_TRUE(disk.Mounted()) << disk.Error();
  ExpectStoppedAtCreation(RunIn(In(disk.Path())), 5);
  EXPECT_FALSE(fs::exists(disk.Path() / "quorvan.log"));
}

TEST(LogCreation, PipeThatNoOneReadsIsADriveNotReady) {
  Scratch scratch;
  ASSERT_EQ(mkfifo(scratch.Log().c_str(), 0644), 0);
  ExpectStoppedAtCreation(RunIn(In(scratch.Path())), 152);
}

TEST(LogCreation, NoFreeHandleIsTooManyOpenFiles) {
  // In-process: the loader of the binary itself would need a handle.
  Scratch scratch;
  ForkedRun run = RunForked(
      scratch.Path(),
      [](OffscreenDisplay& display) {
        display.AddLine("0.002");
        display.AddLine("1 10");
      },
      [] {
        const int lowest = dup(0);
        close(lowest);
        const rlimit handles{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
        setrlimit(RLIMIT_NOFILE, &handles);
      });
  EXPECT_EQ(run.ending.exitCode, 4);
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_EQ(ParseReport(run.reports[0]).code, 4) << run.reports[0];
  EXPECT_TRUE(run.console.empty()) << "the stop comes before any text";
  EXPECT_FALSE(fs::exists(scratch.Log()));
}

TEST(LogCreation, LogNeverTakesTheClosedStandardOutput) {
  Scratch scratch;
  Launch launch = In(scratch.Path());
  launch.closeOutput = true;
  Outcome run = RunIn(launch);
  ASSERT_FALSE(run.ending.timedOut);
  EXPECT_EQ(run.ending.signal, 0);
  // A console that cannot be written is a device error, at the first title.
  EXPECT_EQ(run.ending.exitCode, 162);
  EXPECT_TRUE(fs::exists(scratch.Log()));
  EXPECT_EQ(ReadFile(scratch.Log()), "") << "console text went into the log";
}

// The locations of the stops of one run, in the order of the run's
// statements, to tell the log's statements apart.
struct Statements {
  Report epsAnswer, intervalAnswer;  // the checks after the two answers
};

Statements AnswerStatements() {
  Statements s;
  Scratch a, b;
  s.epsAnswer = RunIn(In(a.Path()), "abc\n").report;
  s.intervalAnswer = RunIn(In(b.Path()), "0.002\nabc\n").report;
  return s;
}

// A file that may grow no further is a disk that takes no byte more: the
// block write that crosses the limit fails, the blocks before it stay whole.
TEST(LogWrites, BlockThatTheDiskRefusesIs101) {
  const Statements answers = AnswerStatements();
  ASSERT_TRUE(answers.epsAnswer.valid && answers.intervalAnswer.valid);
  const std::string typical = Joined(TypicalLogLines());
  // With Eps 1e-12 ("0.000000000001", 14 characters) line 4 fills the buffer.
  std::vector<std::string> longEps = TypicalLogLines();
  longEps[3] = Cp866("Допустимая погрешность: 0.000000000001");
  longEps[4] = Cp866("Интервал поиска: [1.000000000000,10.000000000000]");
  enum Where { kLine4, kLine5, kClosing };
  struct Case {
    const char* eps;
    long long limit;
    Where where;       // the statement that stops
    std::size_t kept;  // bytes of the log in the file
  } cases[] = {
      {"0.002", 0, kLine5, 0},        // lines 1-5 fill the first block
      {"1e-12", 0, kLine4, 0},        // lines 1-4 fill it
      {"0.002", 128, kClosing, 128},  // the first block is written, the rest is refused
      {"0.002", 150, kClosing, 150},  // the disk takes part of the last block
  };
  Report seen[3];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.eps) + ", limit " + std::to_string(c.limit));
    Scratch scratch;
    Launch launch = In(scratch.Path());
    launch.fileSizeLimit = c.limit;
    Outcome run = RunIn(launch, std::string(c.eps) + "\n1 10\n");
    ASSERT_FALSE(run.ending.timedOut);
    EXPECT_EQ(run.ending.signal, 0);
    EXPECT_EQ(run.ending.exitCode, 101);
    ASSERT_TRUE(run.report.valid) << run.out;
    EXPECT_EQ(run.report.code, 101);
    const std::string full = Joined(std::string(c.eps) == "0.002" ? TypicalLogLines() : longEps);
    EXPECT_EQ(ReadFile(scratch.Log()), full.substr(0, c.kept));
    if (seen[c.where].valid) {
      EXPECT_EQ(run.report.line, seen[c.where].line) << "the same statement stops";
    }
    seen[c.where] = run.report;
  }
  // In the run's order: first answer, line 4, second answer, line 5, closing.
  EXPECT_LT(answers.epsAnswer.line, seen[kLine4].line);
  EXPECT_LT(seen[kLine4].line, answers.intervalAnswer.line);
  EXPECT_LT(answers.intervalAnswer.line, seen[kLine5].line);
  EXPECT_LT(seen[kLine5].line, seen[kClosing].line);
  for (const Report& r : seen) EXPECT_EQ(r.unit, answers.epsAnswer.unit);

  // Just enough room: the run completes.
  Scratch scratch;
  Launch launch = In(scratch.Path());
  launch.fileSizeLimit = static_cast<long long>(typical.size());
  Outcome run = RunIn(launch);
  EXPECT_EQ(run.ending.exitCode, 0) << run.out;
  EXPECT_EQ(ReadFile(scratch.Log()), typical);
}

// A file-size limit set by the shell (ulimit -f) is a disk that takes no
// more: the program reports it, it is not ended by the limit's signal.
TEST(LogWrites, FileSizeLimitIsAFullDiskNotASignal) {
  Scratch scratch;
  Launch launch = In(scratch.Path());
  launch.fileSizeLimit = 0;
  launch.ignoreFileSizeSignal = false;
  Outcome run = RunIn(launch);
  ASSERT_FALSE(run.ending.timedOut);
  EXPECT_EQ(run.ending.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.ending.exitCode, 101);
  EXPECT_EQ(run.report.code, 101) << run.out;
}

TEST(LogWrites, FullDiskIs101WhereTheFirstBlockIsWritten) {
  if (!CanMount()) GTEST_SKIP() << "a full disk is a small tmpfs, which needs root";
  struct Case {
    const char* answers;
    std::string dialog;  // what the console shows before the report
  } cases[] = {
      {"0.002\n1 10\n", Dialog()},
      {"1e-12\n1 10\n", DialogTo("1e-12")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Scratch scratch;
    SmallDisk disk(scratch.Path() / "disk", "size=16k");
    ASSERT_TRUE(disk.Mounted()) << disk.Error();
    ASSERT_TRUE(disk.Fill());
    Outcome run = RunIn(In(disk.Path()), c.answers);
    ASSERT_FALSE(run.ending.timedOut);
    EXPECT_EQ(run.ending.signal, 0);
    EXPECT_EQ(run.ending.exitCode, 101);
    ASSERT_TRUE(run.report.valid) << run.out;
    EXPECT_EQ(run.out.substr(0, run.out.size() - 33), c.dialog);
    // Created, but not one block went in: nothing torn.
    EXPECT_TRUE(fs::exists(disk.Path() / "quorvan.log"));
    EXPECT_EQ(ReadFile(disk.Path() / "quorvan.log"), "");

    // The same statement as a file that may not grow at all.
    Scratch limited;
    Launch launch = In(limited.Path());
    launch.fileSizeLimit = 0;
    Outcome reference = RunIn(launch, c.answers);
    EXPECT_EQ(run.report.line, reference.report.line);
  }
}

// Runs side by side in one directory: each writes its own whole log, and
// the name ends up with one of them, never a mix.  Here a long log's run
// has written its first block when a short log's run comes and goes; then
// the first run ends.
TEST(LogSideBySide, ALogIsOneRunsWholeLog) {
  Scratch scratch;
  Launch launch = In(scratch.Path());
  Child longer(launch);
  longer.Send("1e-18\n");
  ASSERT_TRUE(longer.WaitForOutput(kIntervalPrompt, kRunDeadlineMs)) << longer.Output();
  std::string out;
  ASSERT_EQ(RunBinary(launch, kTypicalAnswers, &out).exitCode, 0) << out;
  EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines()));
  longer.Send("1 10\n");
  longer.CloseInput();
  ASSERT_EQ(longer.Finish(kRunDeadlineMs).exitCode, 0) << longer.Output();
  const std::string log = ReadFile(scratch.Log());
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 6u) << log;
  EXPECT_EQ(lines[3], Cp866("Допустимая погрешность: 0.000000000000000001"));
  EXPECT_EQ(lines[5].rfind("F(3.531372886605439", 0), 0u) << lines[5];
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
}

// However a run ends, if it can tidy up at all, the directory holds the
// log and nothing else; a stop keeps the lines finished before it.
TEST(LogSideBySide, NothingIsLeftBehind) {
  struct Case {
    const char* what;
    const char* input;
    int signal;  // sent at the second prompt; 0: none
    std::size_t lines;
  } cases[] = {
      {"a complete run", "0.002\n1 10\n", 0, 6},
      {"a malformed answer", "0.002\n1,5 10\n", 0, 4},
      {"the input ended", "0.002\n", 0, 6},
      {"SIGTERM at a prompt", "0.002\n", SIGTERM, 4},
      {"SIGINT (the break) at a prompt", "0.002\n", SIGINT, 4},
      {"SIGHUP at a prompt", "0.002\n", SIGHUP, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    Child child(In(scratch.Path()));
    child.Send(c.input);
    if (c.signal != 0) {
      ASSERT_TRUE(child.WaitForOutput(kIntervalPrompt, kRunDeadlineMs)) << child.Output();
      kill(child.Pid(), c.signal);
    }
    child.CloseInput();
    const Ending end = child.Finish(kRunDeadlineMs);
    ASSERT_FALSE(end.timedOut);
    EXPECT_EQ(Lines(ReadFile(scratch.Log())).size(), c.lines);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.Path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"quorvan.log"});
  }
}

// A FIFO of the log's name with a reader is written to as it stands, never
// replaced by a file.
TEST(LogSideBySide, AFifoWithAReaderGetsTheLog) {
  Scratch scratch;
  ASSERT_EQ(mkfifo(scratch.Log().c_str(), 0644), 0);
  const int reader = open(scratch.Log().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const Outcome run = RunIn(In(scratch.Path()));
  EXPECT_EQ(run.ending.exitCode, 0) << run.out;
  char bytes[4096];
  const ssize_t n = read(reader, bytes, sizeof bytes);
  close(reader);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)), Joined(TypicalLogLines()));
  struct stat standing;
  ASSERT_EQ(lstat(scratch.Log().c_str(), &standing), 0);
  EXPECT_TRUE(S_ISFIFO(standing.st_mode));
}

}  // namespace
