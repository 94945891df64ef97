// The console's line reading: the editor's keys and the echo they leave, the
// line limit, the previous line, the end of input, Ctrl-Break, and lines
// taken whole from a pipe.
#include <cerrno>
#include <functional>
#include <string>

#include "numeric/run_error.h"
#include "platform/console/cp866.h"
#include "platform/console/keyboard.h"
#include "tests/platform/console_fixture.h"

namespace {

struct ReadResult {
  int rc;
  std::string line;
  bool ended;
};

// The capacity must not exceed kMaxLineLength, the size of the buffer. Length starts at -1, and
// anything not above 0 is turned into an empty line, so a read that fails without setting it still
// gives a valid result.
ReadResult Read(int capacity = kMaxLineLength) {
  char buffer[kMaxLineLength];
  int length = -1;
  bool ended = false;
  const int rc = ConsoleReadLine(buffer, capacity, length, ended);
  return {rc, std::string(buffer, static_cast<std::size_t>(length > 0 ? length : 0)), ended};
}

using LineEditorTest = ConsoleTest;

struct EditCase {
  const char* name;
  // The script is a function because each case types into a display of its own, created inside the
  // loop.
  std::function<void(OffscreenDisplay&)> keys;
  std::string line;
  std::string echo;
};

// Each erased character must be echoed as one blank. Characters past the limit of 126 are neither
// kept nor echoed: of 127 sevens typed, 126 stay, Backspace leaves 125, the 8 then fits and the 9
// is dropped.
TEST_F(LineEditorTest, KeysGiveTheLineAndTheEcho) {
  // Step back, overwrite with a space, step back again: this is how one character disappears from
  // a terminal.
  const std::string blank = "\b \b";
  const EditCase cases[] = {
      {"plain", [](auto& d) { d.TypeLine("0.002"); }, "0.002", "0.002\r\n"},
      {"empty line", [](auto& d) { d.Key(13); }, "", "\r\n"},
      {"backspace", [](auto& d) { d.Type("abc"), d.Key(8), d.TypeLine("d"); }, "abd",
       "abc" + blank + "d\r\n"},
      {"ctrl-s", [](auto& d) { d.Type("ab"), d.Key(19), d.Key(13); }, "a", "ab" + blank + "\r\n"},
      {"backspace on nothing", [](auto& d) { d.Key(8), d.TypeLine("x"); }, "x", "x\r\n"},
      {"esc", [](auto& d) { d.Type("abc"), d.Key(27), d.TypeLine("x"); }, "x",
       "abc" + blank + blank + blank + "x\r\n"},
      {"ctrl-a", [](auto& d) { d.Type("ab"), d.Key(1), d.Key(13); }, "",
       "ab" + blank + blank + "\r\n"},
      {"del key", [](auto& d) { d.Type("ab"), d.Extended(83), d.Key(13); }, "",
       "ab" + blank + blank + "\r\n"},
      {"del byte", [](auto& d) { d.Type("ab"), d.Key(127), d.Key(13); }, "",
       "ab" + blank + blank + "\r\n"},
      {"controls and extended keys ignored",
       [](auto& d) {
         d.Type("1"), d.Key(9), d.Key(0), d.Key(10), d.Key(26), d.Extended(72), d.Extended(59);
         d.TypeLine("2");
       },
       "12", "12\r\n"},
      {"code page 866 letters", [](auto& d) { d.TypeLine(Cp866Literal("Жё ")); },
       std::string(Cp866Literal("Жё ")), std::string(Cp866Literal("Жё \r\n"))},
      {"limit of 126", [](auto& d) { d.TypeLine(std::string(130, '7')); }, std::string(126, '7'),
       std::string(126, '7') + "\r\n"},
      {"erase at the limit makes room",
       [](auto& d) { d.Type(std::string(127, '7')), d.Key(8), d.TypeLine("89"); },
       std::string(125, '7') + "8", std::string(126, '7') + blank + "8\r\n"},
      {"ctrl-d without a previous line", [](auto& d) { d.Key(4), d.Key(6), d.Key(13); }, "",
       "\r\n"},
  };
  for (const EditCase& c : cases) {
    // The last case expects Ctrl-D and Ctrl-F to find no previous line, so the lines read by the
    // cases before it have to be forgotten.
    ResetConsole();
    SetDirectVideo(false);
    OffscreenDisplay display;
    UseDisplay(&display);
    c.keys(display);
    const ReadResult r = Read();
    EXPECT_EQ(r.rc, 0) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_FALSE(r.ended) << c.name;
    EXPECT_EQ(display.Text(), c.echo) << c.name;
    // Nothing may be left in the script: keys that are ignored or over the limit are still
    // consumed, and do not spill into a following read.
    EXPECT_EQ(display.KeysLeft(), 0u) << c.name;
  }
  // The cases' displays die with their loop passes, so the console is handed back to the fixture's
  // display, which lives on.
  UseDisplay(&display_);
}

// Both keys copy from the previous line starting at the current length, Ctrl-D one character and
// Ctrl-F the rest. After "ab" Ctrl-F therefore adds "345", and after "abc" and a Backspace Ctrl-D
// adds the "3". With six characters typed, the five of the previous line have nothing left to
// give.
TEST_F(LineEditorTest, CtrlDAndCtrlFBringBackThePreviousLine) {
  const EditCase cases[] = {
      {"one", [](auto& d) { d.Key(4), d.Key(4), d.Key(13); }, "12", "12\r\n"},
      {"all", [](auto& d) { d.Key(6), d.Key(13); }, "12345", "12345\r\n"},
      {"from the same place", [](auto& d) { d.Type("ab"), d.Key(6), d.Key(13); }, "ab345",
       "ab345\r\n"},
      {"after an erase", [](auto& d) { d.Type("abc"), d.Key(8), d.Key(4), d.Key(13); }, "ab3",
       "abc\b \b3\r\n"},
      {"nothing past its end", [](auto& d) { d.Type("abcdef"), d.Key(4), d.Key(13); }, "abcdef",
       "abcdef\r\n"},
      {"one after all", [](auto& d) { d.Key(6), d.Key(4), d.Key(13); }, "12345", "12345\r\n"},
  };
  for (const EditCase& c : cases) {
    ResetConsole();
    OffscreenDisplay display;
    UseDisplay(&display);
    display.TypeLine("12345");
    c.keys(display);
    // Reading this line makes it the previous line for the read below. Both were scripted
    // beforehand, so the first read must stop at its own Enter.
    ASSERT_EQ(Read().line, "12345");
    const ReadResult r = Read();
    EXPECT_EQ(r.line, c.line) << c.name;
    // The echo of the first line comes before that of the case.
    EXPECT_EQ(display.Text(), "12345\r\n" + c.echo) << c.name;
  }
  UseDisplay(&display_);
}

// With room for 4, the 5 and 6 are dropped without an echo, and Enter still ends the line.
TEST_F(LineEditorTest, TheLimitIsAlsoTheCapacity) {
  display_.TypeLine("123456");
  const ReadResult r = Read(4);
  EXPECT_EQ(r.line, "1234");
  EXPECT_EQ(display_.Text(), "1234\r\n");
}

// Input that ends without Enter still yields the characters typed, with the line end added to the
// echo. The end is then remembered, so keys that arrive later are not read and nothing more is
// echoed.
TEST_F(LineEditorTest, TheEndOfInputEndsTheLineOnceAndForAll) {
  display_.Type("ab");
  ReadResult r = Read();
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.line, "ab");
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(display_.Text(), "ab\r\n");
  display_.TypeLine("late");  // not read any more
  r = Read();
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.line, "");
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(display_.Text(), "ab\r\n");
}

TEST_F(LineEditorTest, BreakWhileTypingEchoesCaretC) {
  display_.Type("0.0");
  display_.Break();
  display_.TypeLine("2");
  const ReadResult r = Read();
  EXPECT_EQ(r.rc, kBreak);
  EXPECT_EQ(display_.Text(), "0.0^C\r\n");
  // The caret stands in column 3, straight after "0.0", and the line end then moves the cursor to
  // the start of row 1.
  EXPECT_TRUE(CellShows(3, 0, '^'));
  EXPECT_EQ(ConsoleRow(), 1);
  EXPECT_EQ(ConsoleColumn(), 0);
}

TEST_F(LineEditorTest, APendingBreakStopsTheReadBeforeAnyKey) {
  display_.TypeLine("1");
  RequestBreak();
  EXPECT_EQ(Read().rc, kBreak);
  EXPECT_EQ(display_.Text(), "^C\r\n");
  // Both the "1" and its Enter are still there, so the break was noticed before any key was taken.
  EXPECT_EQ(display_.KeysLeft(), 2u);
}

TEST_F(LineEditorTest, TheEchoIsPaintedOnTheScreen) {
  ASSERT_EQ(ConsoleWrite(Cp866Literal("Допустимая погрешность: ")), 0);
  display_.Type("0.5x");
  display_.Key(8);
  display_.Key(13);
  EXPECT_EQ(Read().line, "0.5");
  // The prompt is 24 characters, one byte each in code page 866, so the answer starts in column
  // 24: the "0" there, the "5" in 26 and the erased "x" in 27.
  EXPECT_TRUE(CellShows(24, 0, '0'));
  EXPECT_TRUE(CellShows(26, 0, '5'));
  EXPECT_TRUE(CellShows(27, 0, ' '));  // the x, erased
  EXPECT_EQ(ConsoleRow(), 1);
  EXPECT_EQ(ConsoleColumn(), 0);
}

TEST_F(LineEditorTest, AFailedEchoIsARunTimeError) {
  display_.TypeLine("1");
  display_.FailWrites(EIO);
  // The same code that RunErrorFromErrno gives for EIO.
  EXPECT_EQ(Read().rc, 162);
}

// A piped line longer than the limit is cut to 126 characters, and its remainder is thrown away
// rather than returned as the next line. A last line without a line end is returned together with
// the end flag; the read after it is empty and echoes nothing.
TEST_F(LineEditorTest, WholeLinesFromAPipeAreEchoed) {
  display_.AddLine("0.002");
  display_.AddLine("");
  display_.AddLine(std::string(200, '9'));
  display_.EndWithoutLineEnd("10");
  EXPECT_EQ(Read().line, "0.002");
  EXPECT_EQ(Read().line, "");
  EXPECT_EQ(Read().line, std::string(126, '9'));
  ReadResult r = Read();
  EXPECT_EQ(r.line, "10");
  EXPECT_TRUE(r.ended);
  r = Read();
  EXPECT_EQ(r.line, "");
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(display_.Text(), "0.002\r\n\r\n" + std::string(126, '9') + "\r\n10\r\n");
  EXPECT_TRUE(CellShows(4, 0, '2'));
}

// Only a line the reader takes is echoed: the end of input after a line
// end echoes nothing, keys or pipe.
TEST_F(LineEditorTest, TheEndAfterALineEchoesNothing) {
  for (bool piped : {true, false}) {
    SCOPED_TRACE(piped ? "piped" : "typed");
    OffscreenDisplay display;
    UseDisplay(&display);
    ResetConsole();
    if (piped) {
      display.AddLine("1");
    } else {
      display.TypeLine("1");
    }
    ASSERT_FALSE(Read().ended);
    const ReadResult r = Read();
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.line, "");
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(display.Text(), "1\r\n");
    UseDisplay(&display_);
  }
}

// The piped line is neither returned as a success nor echoed: only the caret notation appears.
TEST_F(LineEditorTest, BreakDuringAPipedReadWins) {
  display_.AddLine("1");
  RequestBreak();
  const ReadResult r = Read();
  EXPECT_EQ(r.rc, kBreak);
  EXPECT_EQ(display_.Text(), "^C\r\n");
}

}  // namespace
