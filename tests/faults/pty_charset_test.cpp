// The binary in a pseudo-terminal under each Cyrillic locale: the dialog
// written in the locale's character set, keys typed in it read as the
// letters they are, the log in code page 866 whatever the terminal holds;
// a locale without Cyrillic keeps UTF-8; a pipe keeps UTF-8 unless the set
// is asked for.  The locales are made for the test with localedef.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/iconv_text.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

namespace fs = std::filesystem;

struct Locale {
  const char* name;     // LC_ALL
  const char* source;   // localedef -i
  const char* charmap;  // localedef -f
  const char* iconvName;
};
const Locale kLocales[] = {
    {"ru_RU.UTF-8", "ru_RU", "UTF-8", "UTF-8"},
    {"ru_RU.KOI8-R", "ru_RU", "KOI8-R", "KOI8-R"},
    {"uk_UA.KOI8-U", "uk_UA", "KOI8-U", "KOI8-U"},
    {"ru_RU.CP1251", "ru_RU", "CP1251", "CP1251"},
    {"ru_RU.CP866", "ru_RU", "IBM866", "CP866"},
    {"ru_RU.ISO-8859-5", "ru_RU", "ISO-8859-5", "ISO-8859-5"},
};

class TerminalCharset : public ::testing::Test {
 protected:
  // The locales once for all the tests, into a directory of their own.
  static void SetUpTestSuite() {
    locales_ = std::make_unique<Scratch>();
    for (const Locale& locale : kLocales) {
      const std::string command = "localedef -i " + std::string(locale.source) + " -f " +
                                  locale.charmap + " '" +
                                  (locales_->Path() / locale.name).string() + "' 2>/dev/null";
      // localedef warns with a non-zero status about compliance; what counts is the locale made.
      const int status = std::system(command.c_str());
      if (!fs::exists(locales_->Path() / locale.name / "LC_CTYPE")) {
        why_ += std::string(locale.name) + " (localedef: " + std::to_string(status) + ") ";
      }
    }
  }
  static void TearDownTestSuite() { locales_.reset(); }

  void SetUp() override {
    if (!why_.empty()) GTEST_FAIL() << "could not make the locales " << why_;
  }

  static Launch InLocale(const fs::path& dir, const char* locale, bool pty) {
    Launch launch;
    launch.dir = dir;
    launch.pty = pty;
    launch.env = {std::string("LC_ALL=") + locale, "LOCPATH=" + locales_->Path().string()};
    launch.errorFile = dir / "errors";
    return launch;
  }

  static std::unique_ptr<Scratch> locales_;
  static std::string why_;
};

std::unique_ptr<Scratch> TerminalCharset::locales_;
std::string TerminalCharset::why_;

// Types into the terminal once the prompt (in the terminal's set) is shown
// and the program waits for keys.
void AtPrompt(Child& child, std::size_t& seen, const std::string& prompt, const std::string& keys) {
  ASSERT_TRUE(child.WaitForOutput(prompt, kRunDeadlineMs, seen)) << PtyText(child.Output());
  seen = child.Output().find(prompt, seen) + prompt.size();
  ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs)) << "the terminal never went raw";
  child.Send(keys);
}

// A whole run typed at the terminal: every line in the locale's set, and a
// Cyrillic letter typed in it and erased again is one character (one
// Backspace takes it).  C keeps UTF-8, and the setting wins over the locale.
TEST_F(TerminalCharset, TheDialogAndTheTypedKeysInTheTerminalsSet) {
  struct Case {
    const char* locale;
    const char* charset;  // QUORVAN_CHARSET; nullptr: unset
    const char* shown;    // the set the terminal gets, by iconv's name
  };
  std::vector<Case> cases;
  for (const Locale& locale : kLocales) cases.push_back({locale.name, nullptr, locale.iconvName});
  cases.push_back({"C", nullptr, "UTF-8"});
  cases.push_back({"POSIX", nullptr, "UTF-8"});
  cases.push_back({"C", "koi8-r", "KOI8-R"});
  cases.push_back({"ru_RU.KOI8-R", "utf-8", "UTF-8"});
  cases.push_back({"ru_RU.CP1251", "cp866", "CP866"});
  for (const Case& c : cases) {
    const std::string what = std::string(c.locale) + " / " + (c.charset ? c.charset : "(unset)");
    Scratch scratch;
    Launch launch = InLocale(scratch.Path(), c.locale, true);
    if (c.charset != nullptr) launch.env.push_back(std::string("QUORVAN_CHARSET=") + c.charset);
    Child child(launch);
    std::size_t seen = 0;
    AtPrompt(child, seen, Iconv(c.shown, kEpsPrompt),
             "0.00" + Iconv(c.shown, "й") + "\x7f" + "2\r");
    if (HasFatalFailure()) return;
    AtPrompt(child, seen, Iconv(c.shown, kIntervalPrompt), "1 10\r");
    if (HasFatalFailure()) return;
    const std::string prompt = "Press any key to exit\r";
    ASSERT_TRUE(child.WaitForOutput(prompt, kRunDeadlineMs, seen)) << what;
    child.Send(" ");
    const Ending end = child.Finish(kRunDeadlineMs);
    EXPECT_EQ(end.exitCode, 0) << what;
    const std::string expected = kTitles + "\r\n" + kEpsPrompt + "0.00й\b \b2\r\n" +
                                 kIntervalPrompt + "1 10\r\nF(3.532) = -3.582\r\n" +
                                 "Press any key to exit\r\n";
    EXPECT_EQ(PtyText(child.Output()), Iconv(c.shown, expected)) << what;
    EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines())) << what;
  }
}

// Letters typed in KOI8-R are read as those letters: the answer is shown
// as typed and refused as no number; the log keeps code page 866.
TEST_F(TerminalCharset, CyrillicTypedInKoi8RIsEchoedAndTheLogStaysCp866) {
  Scratch scratch;
  const Launch launch = InLocale(scratch.Path(), "ru_RU.KOI8-R", true);
  Child child(launch);
  std::size_t seen = 0;
  AtPrompt(child, seen, Iconv("KOI8-R", kEpsPrompt), Iconv("KOI8-R", "Ёжик\r"));
  if (HasFatalFailure()) return;
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.exitCode, 106);
  const std::string shown = PtyText(child.Output());
  EXPECT_NE(shown.find(Iconv("KOI8-R", kEpsPrompt + "Ёжик\r\nRuntime error 106 at ")),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find('?'), std::string::npos) << shown;
  const std::vector<std::string> log = Lines(ReadFile(scratch.Log()));
  const std::vector<std::string> typical = TypicalLogLines();
  EXPECT_EQ(log, std::vector<std::string>(typical.begin(), typical.begin() + 3));
  EXPECT_NE(ReadFile(launch.errorFile).find("\"Ёжик\""), std::string::npos)
      << "the answer as it was read, in the plain words: " << ReadFile(launch.errorFile);
}

// Standard error on a terminal of the locale's set gets the plain words in
// that set, an answer quoted there as the dialog shows it; in a file they
// stay UTF-8 (the test above).
TEST_F(TerminalCharset, PlainWordsOnATerminalAreInItsSet) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  Scratch scratch;
  Launch launch = InLocale(scratch.Path(), "ru_RU.KOI8-R", false);
  launch.errorFile = ptsname(master);
  std::string output;
  const Ending end = RunBinary(launch, "Ёжик\n", &output);
  EXPECT_EQ(end.exitCode, 106);
  // The child has ended: what it wrote waits in the terminal.
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string words;
  char buffer[512];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) words.append(buffer, n);
  close(master);
  EXPECT_NE(words.find(Iconv("KOI8-R", "the answer \"Ёжик\" is not a number")), std::string::npos)
      << words;
  EXPECT_EQ(words.find("\xd0"), std::string::npos) << "no UTF-8 in a KOI8-R terminal: " << words;
}

// From a pipe to a pipe the bytes are UTF-8 in any locale, and in the set
// asked for when QUORVAN_CHARSET names one (answers read in it too).
TEST_F(TerminalCharset, APipeKeepsUtf8UnlessTheSetIsAskedFor) {
  for (const char* input : {"0.002\n1 10\n", "абв\n"}) {
    Scratch scratch;
    std::string reference;
    RunBinary(InLocale(scratch.Path(), "C.UTF-8", false), input, &reference);
    ASSERT_FALSE(reference.empty());
    for (const Locale& locale : kLocales) {
      std::string output;
      const Ending end = RunBinary(InLocale(scratch.Path(), locale.name, false), input, &output);
      EXPECT_TRUE(end.exitCode == 0 || end.exitCode == 106) << locale.name;
      EXPECT_EQ(output, reference) << locale.name << ": the pipe's bytes changed";

      Launch asked = InLocale(scratch.Path(), "C.UTF-8", false);
      asked.env.push_back(std::string("QUORVAN_CHARSET=") + locale.iconvName);
      RunBinary(asked, Iconv(locale.iconvName, input), &output);
      EXPECT_EQ(output, Iconv(locale.iconvName, reference)) << locale.name << " asked for";
    }
  }
}

TEST_F(TerminalCharset, AnUnknownSetIsRefusedBeforeTheDialog) {
  Scratch scratch;
  Launch launch = InLocale(scratch.Path(), "ru_RU.KOI8-R", false);
  launch.env.push_back("QUORVAN_CHARSET=latin-1");
  std::string output;
  const Ending end = RunBinary(launch, "0.002\n1 10\n", &output);
  EXPECT_EQ(end.exitCode, 2);
  EXPECT_EQ(output, "");
  EXPECT_EQ(ReadFile(launch.errorFile),
            "quorvan: QUORVAN_CHARSET is \"latin-1\"; it must be \"utf-8\", \"koi8-r\", "
            "\"koi8-u\", \"cp1251\", \"cp866\", \"iso-8859-5\" or empty\n");
  EXPECT_FALSE(fs::exists(scratch.Log()));
}

}  // namespace
