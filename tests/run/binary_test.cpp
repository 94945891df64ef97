// The real binary, run as a script would run it: answers piped in, the
// transcript, the exit code and the run log's bytes checked in a temporary
// directory.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "numeric/run_error.h"
#include "platform/base/framebuffer.h"
#include "platform/display/offscreen_display.h"
#include "platform/display/session.h"
#include "platform/screen/graph.h"
#include "run/program.h"
#include "tests/support/child.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

class BinaryRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()); }

  // The program in the scratch directory, standard error kept apart, in the
  // terminal display unless another is named.
  Launch Here(std::vector<std::string> args = {}, std::vector<std::string> env = {},
              const char* display = "terminal") const {
    Launch launch;
    launch.dir = scratch_.Path();
    launch.display = display;
    launch.args = std::move(args);
    launch.env = std::move(env);
    launch.errorFile = ErrorFile();
    return launch;
  }

  // Runs the program to its end with input on standard input.
  Outcome Run(const std::string& input, std::vector<std::string> args = {},
              std::vector<std::string> env = {}, const char* display = "terminal") const {
    Outcome outcome;
    const Ending ending =
        RunBinary(Here(std::move(args), std::move(env), display), input, &outcome.out);
    EXPECT_FALSE(ending.timedOut);
    EXPECT_EQ(ending.signal, 0) << "ended by a signal";
    outcome.exitCode = ending.exitCode;
    outcome.err = ReadFile(ErrorFile());
    return outcome;
  }

  fs::path ErrorFile() const { return scratch_.Path() / "stderr"; }
  std::string Log() const { return ReadFile(scratch_.Log()); }
  bool LogExists() const { return fs::exists(scratch_.Log()); }

  Scratch scratch_;
};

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
  fs::create_directory(scratch_.Log());  // a directory of that name
  Outcome run = Run("0.002\n1 10\n");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.out.rfind("Runtime error 005 at ", 0), 0u) << run.out;
}

TEST_F(BinaryRun, KilledAtThePromptKeepsTheFinishedLines) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The first answer, then the program waits at the second prompt.
    Child child(Here());
    child.Send("0.002\n");
    ASSERT_TRUE(child.WaitForOutput("A,B: ", kRunDeadlineMs)) << child.Output();
    kill(child.Pid(), signal);
    const Ending ending = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(ending.signal, signal);
    EXPECT_EQ(Log(), Cp866(kTitles + "Допустимая погрешность: 0.002\r\n"));
  }
}

TEST_F(BinaryRun, ScreenshotHoldsTheWholePicture) {
  Outcome run = Run("0.002\n1 10\n", {}, {"QUORVAN_SCREENSHOT=screen.png"});
  ASSERT_EQ(run.exitCode, 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (scratch_.Path() / "screen.png").c_str()));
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
  fs::current_path(scratch_.Path());
  ASSERT_EQ(RunProgram().exitCode, 0);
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
  Outcome run = Run("", {}, {}, "window");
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

// Every code the program can end with is listed by --help and in the
// README's table of exit codes, and nothing else is.
TEST_F(BinaryRun, EveryExitCodeIsDocumented) {
  const std::string help = Run("", {"--help"}).out;
  std::ifstream readmeFile(QUORVAN_SOURCE_DIR "/README.md");
  ASSERT_TRUE(readmeFile) << "README.md not found";
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)),
                           std::istreambuf_iterator<char>());
  const std::size_t from = readme.find("| code | meaning |");
  ASSERT_NE(from, std::string::npos);
  const std::string table = readme.substr(from, readme.find("\n\n", from) - from);
  std::set<int> inReadme;
  const std::regex row(R"(\n\| (\d+) \| )");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row);
       it != std::sregex_iterator(); ++it) {
    inReadme.insert(std::stoi((*it)[1]));
  }
  std::set<int> expected{0, 2};  // a complete run; a bad command line or setting
  for (const RunErrorInfo& error : kRunErrors) {
    expected.insert(error.code);
    const std::string line = "  " + std::to_string(error.code) + "  " + error.meaning + "\n";
    EXPECT_NE(help.find(line), std::string::npos) << "--help lacks " << line;
  }
  expected.erase(0);  // the README says it in words
  EXPECT_EQ(inReadme, expected);
}

std::string SourceFile(const char* relative) {
  std::ifstream file(std::string(QUORVAN_SOURCE_DIR "/") + relative);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The text from the line that starts with head up to the next line that
// starts with end (end excluded).
std::string Section(const std::string& text, const std::string& head, const std::string& end) {
  const std::size_t from = text.find("\n" + head);
  if (from == std::string::npos) return "";
  const std::size_t to = text.find("\n" + end, from + 1 + head.size());
  return text.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
}

bool HasWord(const std::string& text, const std::string& word) {
  return std::regex_search(text, std::regex("(^|[^a-z])" + word + "([^a-z]|$)"));
}

// Every display the setting takes is in --help, in the manual page's
// DISPLAYS (as an entry of its own) and ENVIRONMENT, and in the README's
// table of settings; the usage line shows every option.
TEST_F(BinaryRun, EveryDisplayNameIsDocumented) {
  const std::string help = Run("", {"--help"}).out;
  EXPECT_EQ(help.substr(0, help.find('\n')), "Usage: quorvan [--help | -h | --version]");
  const std::string helpDisplays = Section(help, "Displays", "QUORVAN_SCREENSHOT");
  const std::string manual = SourceFile("dist/quorvan.1");
  const std::string manualDisplays = Section(manual, ".SH DISPLAYS", ".SH ");
  std::string displayTags;  // the line after each .TP
  const std::regex tag(R"(\.TP\n([^\n]*))");
  for (auto it = std::sregex_iterator(manualDisplays.begin(), manualDisplays.end(), tag);
       it != std::sregex_iterator(); ++it) {
    displayTags += (*it)[1].str() + "\n";
  }
  const std::string environment =
      Section(Section(manual, ".SH ENVIRONMENT", ".SH "), ".B QUORVAN_DISPLAY", ".TP");
  const std::string readme = SourceFile("README.md");
  ASSERT_FALSE(helpDisplays.empty() || displayTags.empty() || environment.empty() ||
               readme.empty());
  ASSERT_FALSE(DisplayChoices().empty());
  for (const DisplayChoice& choice : DisplayChoices()) {
    const std::string name = choice.name;
    SCOPED_TRACE(name);
    EXPECT_NE(helpDisplays.find("\n  " + name + " "), std::string::npos) << helpDisplays;
    EXPECT_TRUE(HasWord(displayTags, name)) << displayTags;
    EXPECT_TRUE(HasWord(environment, name)) << environment;
    EXPECT_NE(readme.find("`QUORVAN_DISPLAY=" + name + "`"), std::string::npos);
    // And the program takes it, and names it when it refuses another.
    setenv("QUORVAN_DISPLAY", choice.name, 1);
    PlatformOptions options;
    std::string error;
    EXPECT_TRUE(ReadPlatformOptions(options, error)) << error;
    EXPECT_EQ(options.display, choice.kind);
    setenv("QUORVAN_DISPLAY", "none-such", 1);
    EXPECT_FALSE(ReadPlatformOptions(options, error));
    EXPECT_NE(error.find("\"" + name + "\""), std::string::npos) << error;
    unsetenv("QUORVAN_DISPLAY");
  }
}

// Every character set the setting takes is in --help, in the manual
// page's entry for it and in the README's table of settings, and the
// program names them all when it refuses another.
TEST_F(BinaryRun, EveryCharsetNameIsDocumented) {
  const std::string help = Section(Run("", {"--help"}).out, "QUORVAN_CHARSET", "\n");
  std::string manual = Section(Section(SourceFile("dist/quorvan.1"), ".SH ENVIRONMENT", ".SH "),
                               ".B QUORVAN_CHARSET", ".TP");
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
  const std::string readme = Section(SourceFile("README.md"), "| `QUORVAN_CHARSET=NAME`", "|");
  ASSERT_FALSE(help.empty() || manual.empty() || readme.empty());
  ASSERT_FALSE(CharsetChoices().empty());
  setenv("QUORVAN_CHARSET", "none-such", 1);
  PlatformOptions options;
  std::string error;
  EXPECT_FALSE(ReadPlatformOptions(options, error));
  unsetenv("QUORVAN_CHARSET");
  for (const CharsetChoice& choice : CharsetChoices()) {
    const std::string name = choice.name;
    SCOPED_TRACE(name);
    EXPECT_NE(help.find(" " + name), std::string::npos) << help;
    EXPECT_NE(manual.find(name), std::string::npos) << manual;
    EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << readme;
    EXPECT_NE(error.find("\"" + name + "\""), std::string::npos) << error;
  }
}

}  // namespace
