// The real binary, run as a script would run it: answers piped in, the
// transcript, the exit code and the run log's bytes checked in a temporary
// directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/offscreen_display.h"
#include "run/program.h"
#include "tests/run/run_test_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
  return text;
}

class BinaryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDirectory();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The program started in the temporary directory, standard input, output
  // and error on pipes, in the terminal display unless env names another.
  struct Started {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;  // our ends of the three pipes
  };
  Started Start(std::vector<std::string> args = {}, std::vector<std::string> env = {}) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());

    bool namesDisplay = false;
    for (const auto& e : env) namesDisplay |= e.rfind("QUORVAN_DISPLAY=", 0) == 0;
    if (!namesDisplay) env.push_back("QUORVAN_DISPLAY=terminal");
    env.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = QUORVAN_BINARY;
    std::vector<char*> argv = {binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Started started;
    EXPECT_EQ(
        posix_spawn(&started.pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    started.in = in[1];
    started.out = out[0];
    started.err = err[0];
    return started;
  }

  // Runs the program to its end with input on standard input.
  Outcome Run(const std::string& input, std::vector<std::string> args = {},
              std::vector<std::string> env = {}) {
    Started run = Start(std::move(args), std::move(env));
    // The answers are short: they fit in the pipe at once, unless the program
    // has already stopped without reading them (a refused log).
    signal(SIGPIPE, SIG_IGN);
    const ssize_t written = write(run.in, input.data(), input.size());
    EXPECT_TRUE(written == static_cast<ssize_t>(input.size()) || errno == EPIPE);
    close(run.in);
    Outcome outcome;
    outcome.out = ReadAll(run.out);
    outcome.err = ReadAll(run.err);
    close(run.out);
    close(run.err);
    int status = 0;
    waitpid(run.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal";
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }

  std::string Log() const {
    std::ifstream file(dir_ / "quorvan.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  bool LogExists() const { return fs::exists(dir_ / "quorvan.log"); }

  fs::path dir_;
};

const std::string kTitles =
    "Поиск минимума функции\r\n"
    "f(x) = (27 - 18*x + 2*x*x)*Exp(-x/3)\r\n"
    "методом золотого сечения\r\n";

TEST_F(BinaryRun, TypicalAnswersGiveTheSevenLinesAndTheLog) {
  Outcome run = Run("0.002\n1 10\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kTitles +
                         "\r\n"
                         "Допустимая погрешность: 0.002\r\n"
                         "Интервал изменения аргумента A,B: 1 10\r\n"
                         "F(3.532) = -3.582\r\n");
  std::string log = Log();
  EXPECT_EQ(log.size(), 171u);
  EXPECT_EQ(log, Cp866(kTitles + "Допустимая погрешность: 0.002\r\n"
                                 "Интервал поиска: [1.000,10.000]\r\n"
                                 "F(3.532) = -3.582\r\n"));
}

TEST_F(BinaryRun, AnswersOverSeveralLinesAndBlankLines) {
  Outcome run = Run("\n0.002 and more text\n1\n\n10\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kTitles +
                         "\r\n"
                         "Допустимая погрешность: \r\n0.002 and more text\r\n"
                         "Интервал изменения аргумента A,B: 1\r\n\r\n10\r\n"
                         "F(3.532) = -3.582\r\n");
  EXPECT_EQ(Log().substr(Log().size() - 19), "F(3.532) = -3.582\r\n");
}

TEST_F(BinaryRun, MalformedAnswersStopWith106AndKeepTheFinishedLines) {
  struct Case {
    const char* input;
    const char* logTail;  // the last line the log keeps
  } cases[] = {
      {"abc\n1 10\n", "методом золотого сечения\r\n"},
      {"0.002\n1,5 10\n", "Допустимая погрешность: 0.002\r\n"},
      {"0.002\n1, 5\n", "Допустимая погрешность: 0.002\r\n"},
      {"0.002\nabc 10\n", "Допустимая погрешность: 0.002\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Outcome run = Run(c.input);
    EXPECT_EQ(run.exitCode, 106);
    std::size_t at = run.out.rfind("Runtime error 106 at ");
    ASSERT_NE(at, std::string::npos) << run.out;
    std::string report = run.out.substr(at);
    EXPECT_EQ(report.size(), std::string("Runtime error 106 at 0000:0000.\r\n").size()) << report;
    std::string log = Log();
    std::string tail = Cp866(c.logTail);
    ASSERT_GE(log.size(), tail.size());
    EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  }
}

TEST_F(BinaryRun, ALogThatCannotBeCreatedStopsBeforeAnything) {
  fs::create_directory(dir_ / "quorvan.log");  // a directory of that name
  Outcome run = Run("0.002\n1 10\n");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.out.rfind("Runtime error 005 at ", 0), 0u) << run.out;
}

TEST_F(BinaryRun, KilledAtThePromptKeepsTheFinishedLines) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The first answer, then the program waits at the second prompt.
    Started run = Start();
    ASSERT_EQ(write(run.in, "0.002\n", 6), 6);
    const std::string prompt = "A,B: ";
    std::string seen;
    char chunk[512];
    while (seen.find(prompt) == std::string::npos) {
      ssize_t n = read(run.out, chunk, sizeof chunk);
      ASSERT_GT(n, 0) << seen;
      seen.append(chunk, static_cast<size_t>(n));
    }
    kill(run.pid, signal);
    int status = 0;
    waitpid(run.pid, &status, 0);
    for (int fd : {run.in, run.out, run.err}) close(fd);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Log(), Cp866(kTitles + "Допустимая погрешность: 0.002\r\n"));
  }
}

TEST_F(BinaryRun, ScreenshotHoldsTheWholePicture) {
  Outcome run = Run("0.002\n1 10\n", {}, {"QUORVAN_SCREENSHOT=screen.png"});
  ASSERT_EQ(run.exitCode, 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ / "screen.png").c_str()));
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));

  // The same answers in-process, on the off-screen screen.
  OffscreenDisplay display;
  display.AddLine("0.002");
  display.AddLine("1 10");
  UseDisplay(&display);
  fs::path old = fs::current_path();
  fs::current_path(dir_);
  ASSERT_EQ(RunProgram(), 0);
  fs::current_path(old);
  UseDisplay(nullptr);

  int differing = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Rgb& c = kPalette[Screen().pixels[y][x]];
      const unsigned char* p = &rgb[(y * kScreenWidth + x) * 3];
      differing += p[0] != c.r || p[1] != c.g || p[2] != c.b;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(BinaryRun, AWindowWithNoDesktopFallsToTheStartUpPrompt) {
  // No display: the graphics start-up fails, asks for a driver directory, and
  // the input ends, so the run stops instead of waiting for a window.
  Outcome run = Run("", {}, {"QUORVAN_DISPLAY=window"});
  EXPECT_EQ(run.exitCode, 100);
  EXPECT_NE(run.out.find("Graphics error:Graphics hardware not detected\r\n"
                         "Enter the correct path to the BGI-driver: "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("no window"), std::string::npos) << run.err;
}

TEST_F(BinaryRun, CommandLine) {
  Outcome help = Run("", {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("QUORVAN_DISPLAY"), std::string::npos);
  Outcome version = Run("", {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("quorvan ", 0), 0u);
  Outcome wrong = Run("", {"--frobnicate"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_TRUE(wrong.out.empty());
  EXPECT_NE(wrong.err.find("--frobnicate"), std::string::npos);
  EXPECT_FALSE(LogExists());
}

}  // namespace
