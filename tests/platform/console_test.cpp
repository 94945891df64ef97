// The console's teletype on the graphics screen: cells, cursor moves, wrap,
// scroll, the terminal copy, I/O errors, the stop's report and Ctrl-Break.
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "numeric/run_error.h"
#include "platform/console/cp866.h"
#include "platform/console/keyboard.h"
#include "platform/display/session.h"
#include "tests/platform/console_fixture.h"

namespace {

// Sends text through ConsoleWrite on the fixture's graphics screen and checks what comes of it:
// the painted cells, the cursor, and the copy the off-screen display keeps. Each test starts from
// backdrop-coloured pixels and an empty dirty record, so a cell counts as untouched only if not
// even black was put there. Later tests make the display fail, request a break or write a stop
// report, and the last one counts how often waiting for input brings the screen out.
constexpr auto kZhe = Cp866Literal("Ж");

TEST_F(ConsoleTest, PaintsTheCellAtTheCursorAndNothingElse) {
  ASSERT_EQ(ConsoleWrite(Cp866Literal("Жa")), 0);
  EXPECT_TRUE(CellShows(0, 0, static_cast<std::uint8_t>(kZhe.chars[0])));
  EXPECT_TRUE(CellShows(1, 0, 'a'));
  EXPECT_TRUE(CellUntouched(2, 0));
  EXPECT_TRUE(CellUntouched(0, 1));
  EXPECT_EQ(ConsoleColumn(), 2);
  EXPECT_EQ(ConsoleRow(), 0);
  // SetUp has already emptied the record, so this is the write's own change. Two cells of 8 by 16
  // pixels give columns 0 to 15 and rows 0 to 15, with both corners included.
  const PixelRect dirty = TakeDirtyRect();
  EXPECT_EQ(dirty.x1, 0);
  EXPECT_EQ(dirty.y1, 0);
  EXPECT_EQ(dirty.x2, 15);
  EXPECT_EQ(dirty.y2, 15);
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursorLikeATeletype) {
  struct Case {
    const char* text;
    int column, row;
  };
  // A line feed keeps the column, so "abc\n" ends at column 3 of row 1, and a backspace at column
  // 0 stays there. In the last case each "\r\n" starts a new row and the c then moves the cursor
  // to column 1 of row 2.
  const Case cases[] = {
      {"abc\r", 0, 0}, {"abc\n", 3, 1}, {"ab\r\n", 0, 1},     {"abc\b", 2, 0},
      {"\b\b", 0, 0},  {"a\a", 1, 0},   {"\n\n\n\r\b", 0, 3}, {"a\r\nb\r\nc", 1, 2},
  };
  for (const Case& c : cases) {
    // The cases share one test body, so the cursor must go home before each. The pixels are not
    // cleared, since only the cursor is checked.
    ResetConsole();
    SetDirectVideo(false);
    ASSERT_EQ(ConsoleWrite(c.text), 0);
    EXPECT_EQ(ConsoleColumn(), c.column) << c.text;
    EXPECT_EQ(ConsoleRow(), c.row) << c.text;
  }
}

TEST_F(ConsoleTest, BackspaceMovesLeftWithoutErasing) {
  // The cursor goes 2, 1, 0, then X replaces the a and leaves it at column 1, with the b still
  // standing.
  ASSERT_EQ(ConsoleWrite("ab\b\bX"), 0);
  EXPECT_TRUE(CellShows(0, 0, 'X'));
  EXPECT_TRUE(CellShows(1, 0, 'b'));
  EXPECT_EQ(ConsoleColumn(), 1);
}

TEST_F(ConsoleTest, BellAndLineEndsPaintNothing) {
  ASSERT_EQ(ConsoleWrite("\a\r\n\b"), 0);
  EXPECT_TRUE(CellUntouched(0, 0));
  EXPECT_TRUE(CellUntouched(0, 1));
}

TEST_F(ConsoleTest, WrapsAfterTheLastColumn) {
  // The dashes fill columns 0 to 78 and the bar takes column 79. The wrap happens at once, so the
  // cursor is on row 1 before the z is written.
  ASSERT_EQ(ConsoleWrite(std::string(79, '-') + "|"), 0);
  EXPECT_TRUE(CellShows(79, 0, '|'));
  EXPECT_EQ(ConsoleColumn(), 0);
  EXPECT_EQ(ConsoleRow(), 1);
  ASSERT_EQ(ConsoleWrite("z"), 0);
  EXPECT_TRUE(CellShows(0, 1, 'z'));
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrollsTheConsoleWindowOnly) {
  // Rows 0-24 hold the letters A to Y; the cursor ends on row 24.
  for (int row = 0; row < kConsoleRows; ++row) {
    // The last row passes one character instead of three: a line feed there would scroll the
    // window before the snapshot is taken.
    const char line[] = {static_cast<char>('A' + row), row < kConsoleRows - 1 ? '\n' : '\0', '\r'};
    ASSERT_EQ(ConsoleWrite(std::string_view(line, row < kConsoleRows - 1 ? 3 : 1)), 0);
  }
  Screen().pixels[420][5] = 9;  // below the console window
  auto before = std::make_unique<Framebuffer>(Screen());
  // Drops the record of the preparation, so the rectangle taken later belongs to the scroll alone.
  TakeDirtyRect();

  ASSERT_EQ(ConsoleWrite("\n"), 0);
  EXPECT_EQ(ConsoleRow(), kConsoleRows - 1);
  EXPECT_EQ(std::memcmp(&Screen().pixels[0][0], &before->pixels[16][0], kScreenWidth * 384), 0);
  for (int y = 384; y < 400; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(Screen().pixels[y][x], 0) << x << "," << y;
  }
  EXPECT_EQ(std::memcmp(&Screen().pixels[400][0], &before->pixels[400][0], kScreenWidth * 80), 0);
  EXPECT_TRUE(CellShows(0, 0, 'B'));
  EXPECT_TRUE(CellShows(0, 23, 'Y'));
  const PixelRect dirty = TakeDirtyRect();
  EXPECT_EQ(dirty.y1, 0);
  EXPECT_EQ(dirty.y2, 399);

  // Wrapping off the last cell scrolls too.
  ASSERT_EQ(ConsoleWrite("\r" + std::string(80, '#')), 0);
  // The eighty characters fill row 24, and the wrap after the last one scrolls them to row 23 and
  // the Y from 23 to 22.
  EXPECT_TRUE(CellShows(79, 23, '#'));
  EXPECT_TRUE(CellShows(0, 22, 'Y'));
  EXPECT_EQ(ConsoleColumn(), 0);
  EXPECT_EQ(ConsoleRow(), 24);
}

// Line feeds in separate writes on the last row, then a drawing and text:
// the window is as if each had scrolled it at once, and what is drawn after
// them stays where it was drawn.
TEST_F(ConsoleTest, ManyLineFeedsScrollAsOneByOne) {
  // 24 feeds leave one old text row in sight, 25 clear the window exactly, and the larger counts
  // go past that.
  for (int feeds : {1, 3, 24, 25, 26, 1000}) {
    SCOPED_TRACE(std::to_string(feeds) + " line feeds");
    std::memset(Screen().pixels, kBackdrop, sizeof Screen().pixels);
    // Puts a mark that is never black in the column equal to the line's number, so a line that
    // ends up at the wrong height shows.
    for (int y = 0; y < 400; ++y) Screen().pixels[y][y % kScreenWidth] = 1 + y % 14;
    // The previous round left the cursor on the last row. From home, 24 line feeds reach row 24
    // without scrolling.
    ConsoleHome();
    ASSERT_EQ(ConsoleWrite(std::string(kConsoleRows - 1, '\n')), 0);
    auto before = std::make_unique<Framebuffer>(Screen());
    for (int i = 0; i < feeds; ++i) ASSERT_EQ(ConsoleWrite("\n"), 0);
    // Drawn between the feeds and the text: a scroll carried out only after this would move the
    // pixel or wipe it.
    PutPixel(600, 10, 2);
    ASSERT_EQ(ConsoleWrite("z"), 0);

    // 3 feeds shift by 48 lines; 26 would give 416 and are held at 400, the height of the window.
    const int shift = feeds * 16 < 400 ? feeds * 16 : 400;
    for (int y = 0; y < 400; ++y) {
      const std::uint8_t* expected = y + shift < 400 ? before->pixels[y + shift] : nullptr;
      for (int x = 0; x < kScreenWidth; ++x) {
        if ((x == 600 && y == 10) || (x < 8 && y >= 384)) continue;
        ASSERT_EQ(Screen().pixels[y][x], expected != nullptr ? expected[x] : 0) << x << "," << y;
      }
    }
    EXPECT_EQ(Screen().pixels[10][600], 2);
    EXPECT_TRUE(CellShows(0, 24, 'z'));
    EXPECT_EQ(std::memcmp(&Screen().pixels[400][0], &before->pixels[400][0], kScreenWidth * 80), 0);
  }
}

TEST_F(ConsoleTest, EveryWriteAlsoReachesTheDisplayAsWritten) {
  ASSERT_EQ(ConsoleWrite(Cp866Literal("Поиск\r\n")), 0);
  ASSERT_EQ(ConsoleWrite("\b\a"), 0);
  EXPECT_EQ(display_.TextUtf8(), "Поиск\r\n\b\a");
}

TEST_F(ConsoleTest, DirectVideoOrTextModeKeepsTheScreenUnpainted) {
  SetDirectVideo(true);
  ASSERT_EQ(ConsoleWrite("a"), 0);
  EXPECT_TRUE(CellUntouched(0, 0));
  SetDirectVideo(false);
  CloseGraph();
  ASSERT_EQ(ConsoleWrite("b"), 0);
  EXPECT_TRUE(CellUntouched(1, 0));
  EXPECT_EQ(display_.Text(), "ab");
}

// The session connects the layers once; a later reset of the console does
// not undo it.
TEST_F(ConsoleTest, GraphicsStartPutsTheCursorHome) {
  ConnectLayers();
  ResetConsole();
  ASSERT_EQ(ConsoleWrite("Graphics error:x\r\nprompt: "), 0);
  CloseGraph();
  std::int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  EXPECT_EQ(ConsoleColumn(), 0);
  EXPECT_EQ(ConsoleRow(), 0);
}

TEST_F(ConsoleTest, AFailedDisplayWriteIsARunTimeError) {
  struct Case {
    int err, code;
  };
  for (const Case c : {Case{EPIPE, 101}, Case{ENOSPC, 101}, Case{EIO, 162}, Case{EBADF, 162}}) {
    display_.FailWrites(c.err);
    EXPECT_EQ(ConsoleWrite("x"), c.code) << std::strerror(c.err);
  }
  // Zero ends the failures, and the next write succeeds: an error does not stick to the console.
  display_.FailWrites(0);
  EXPECT_EQ(ConsoleWrite("y"), 0);
}

TEST_F(ConsoleTest, BreakIsSeenAtTheNextWrite) {
  ASSERT_EQ(ConsoleWrite("ab"), 0);
  RequestBreak();
  // The pending break replaces the text: "never" is dropped, and ^C with a line end goes to the
  // display and to the cells from column 2 on. Reporting the break also clears it, so the write of
  // z works again.
  EXPECT_EQ(ConsoleWrite("never"), kBreak);
  EXPECT_EQ(display_.Text(), "ab^C\r\n");
  EXPECT_TRUE(CellShows(2, 0, '^'));
  EXPECT_TRUE(CellShows(3, 0, 'C'));
  EXPECT_EQ(ConsoleRow(), 1);
  EXPECT_FALSE(BreakPending());
  EXPECT_EQ(ConsoleWrite("z"), 0);
}

TEST_F(ConsoleTest, StopReportIsPaintedAndWrittenOnceApartFromTheText) {
  SetDirectVideo(true);  // the report is drawn whatever the flag says
  ASSERT_EQ(ConsoleWrite("1,5"), 0);
  WriteStopReport("Runtime error 106 at 0001:0040.\r\n");
  WriteStopReport("no line end");
  ASSERT_EQ(display_.Reports().size(), 2u);
  EXPECT_EQ(display_.Reports()[0], "Runtime error 106 at 0001:0040.\r\n");
  // A report without a line end gets one, while the first report's own is not doubled. Two ended
  // reports put the cursor on row 2.
  EXPECT_EQ(display_.Reports()[1], "no line end\r\n");
  EXPECT_EQ(display_.Text(), "1,5");
  EXPECT_TRUE(CellShows(3, 0, 'R'));  // at the cursor, after the unpainted text
  EXPECT_TRUE(CellShows(0, 1, 'n'));
  EXPECT_EQ(ConsoleRow(), 2);
}

TEST_F(ConsoleTest, StopReportInTextModeOnlyGoesOut) {
  CloseGraph();
  WriteStopReport("Runtime error 003 at 0002:0010.\r\n");
  EXPECT_TRUE(CellUntouched(0, 0));
  EXPECT_EQ(display_.Reports().size(), 1u);
}

TEST_F(ConsoleTest, TheScreenIsShownBeforeEveryWait) {
  ASSERT_EQ(ConsoleWrite("ab"), 0);
  display_.Key('k');
  EXPECT_TRUE(KeyPressed());
  ASSERT_EQ(display_.PresentCount(), 1);
  EXPECT_EQ(display_.LastPresented().x2, 15);
  // Looking does not take the key, so the answer is still yes, but the screen was already shown
  // and is not presented again.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(display_.PresentCount(), 1);  // nothing new to show

  const std::function<void()> waits[] = {
      [] { KeyPressed(); },
      [] { ReadKey(); },
      [] { Delay(10); },
      [] {
        char line[kMaxLineLength];
        int length;
        bool ended;
        ConsoleReadLine(line, sizeof line, length, ended);
      },
  };
  int shown = 1;
  for (const auto& wait : waits) {
    // Each wait needs a fresh change, or there would be nothing to present and the count would
    // stand still. The top row of 300 shows that the text presented earlier is not part of the new
    // rectangle.
    PutPixel(100, 300, 3);
    wait();
    EXPECT_EQ(display_.PresentCount(), ++shown);
    EXPECT_EQ(display_.LastPresented().y1, 300);
  }
}

}  // namespace
