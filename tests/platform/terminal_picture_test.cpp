// The screen's pictures for the terminal, decoded back by a terminal model
// (libsixel's decoder, base64 and zlib for kitty): after every update the
// terminal shows the framebuffer, at each scale and cell size; and the
// terminal's answers, read out of what it sends.
#include "platform/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/terminal/terminal_query.h"
#include "tests/support/picture_terminal.h"

namespace {

// A screen with something different in every pixel's neighbourhood, so
// that a picture put one pixel off shows.
void Scatter(Framebuffer& screen, unsigned seed) {
  std::mt19937 random(seed);
  for (auto& row : screen.pixels) {
    for (auto& p : row) p = static_cast<std::uint8_t>(random() % 16);
  }
}

void Fill(Framebuffer& screen, const PixelRect& r, std::uint8_t colour) {
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) screen.pixels[y][x] = colour;
  }
}

struct Layouts {
  const char* what;
  PictureProtocol protocol;
  TerminalGrid grid;
};

const Layouts kLayouts[] = {
    {"sixel, 1x, 8 x 16 cells", PictureProtocol::kSixel, {100, 40, 800, 640}},
    {"sixel, 2x, 7 x 13 cells", PictureProtocol::kSixel, {200, 80, 1400, 1040}},
    {"sixel, 1x, 9 x 17 cells", PictureProtocol::kSixel, {80, 30, 720, 510}},
    {"kitty, 1x, 10 x 21 cells", PictureProtocol::kKitty, {70, 25, 700, 525}},
    {"kitty, 3x, 9 x 19 cells", PictureProtocol::kKitty, {220, 80, 1980, 1520}},
};

TEST(TerminalPicture, ShowsTheFramebufferAfterEveryUpdate) {
  // Changes of every shape: a pixel at each corner, a character cell, a
  // box across band and cell lines, the exit prompt's box, a whole row.
  const PixelRect changes[] = {
      {0, 0, 0, 0},       {639, 479, 639, 479}, {639, 0, 639, 0},
      {0, 479, 0, 479},   {8, 16, 15, 31},      {101, 203, 317, 211},
      {0, 460, 168, 468}, {0, 250, 639, 250},   {333, 5, 334, 477},
  };
  for (const Layouts& l : kLayouts) {
    const PictureLayout layout = FitPicture(l.grid);
    ASSERT_GE(layout.scale, 1) << l.what;
    PictureTerminal terminal(l.grid.columns, l.grid.rows, layout.cellWidth, layout.cellHeight);
    TerminalPicture picture{l.protocol, layout};
    Framebuffer screen;
    Scatter(screen, 1);
    std::string why;
    ASSERT_TRUE(terminal.Feed(ShowPicture(picture, screen), why)) << l.what << ": " << why;
    EXPECT_EQ(terminal.Differs(screen, layout.scale), "") << l.what << ", the first picture";
    std::uint8_t colour = 0;
    for (const PixelRect& change : changes) {
      Fill(screen, change, colour);
      colour = static_cast<std::uint8_t>((colour + 5) % 16);
      const std::string bytes = UpdatePicture(picture, screen, change);
      ASSERT_TRUE(terminal.Feed(bytes, why)) << l.what << ": " << why;
      EXPECT_EQ(terminal.Differs(screen, layout.scale), "")
          << l.what << ", after the change at " << change.x1 << "," << change.y1;
      // The cursor waits below the picture, in the first column.
      EXPECT_EQ(terminal.CursorColumn(), 0) << l.what;
      EXPECT_EQ(terminal.CursorRow(),
                (kScreenHeight * layout.scale + layout.cellHeight - 1) / layout.cellHeight)
          << l.what;
    }
    EXPECT_EQ(terminal.Text(), "") << l.what;
  }
}

// Only what changed is sent: one pixel costs a cell's worth, not a picture.
TEST(TerminalPicture, AChangeSendsItsPartOnly) {
  for (const Layouts& l : kLayouts) {
    const PictureLayout layout = FitPicture(l.grid);
    TerminalPicture picture{l.protocol, layout};
    Framebuffer screen;
    Scatter(screen, 2);
    const std::size_t whole = ShowPicture(picture, screen).size();
    screen.pixels[300][300] ^= 1;
    const std::size_t one = UpdatePicture(picture, screen, {300, 300, 300, 300}).size();
    EXPECT_LT(one * 50, whole) << l.what << ": " << one << " bytes of " << whole;
    EXPECT_EQ(UpdatePicture(picture, screen, PixelRect{}), "") << l.what;
  }
}

// A terminal that tells no cell size (a terminal asked for sixel or kitty
// by name) gets its changes as the bands that hold them, painted from the
// top-left corner, or kitty's edit in place: small, and still the screen.
TEST(TerminalPicture, UnknownCellsGetSmallUpdatesToo) {
  const PictureLayout layout = FitPicture(TerminalGrid{80, 40, 0, 0});
  EXPECT_EQ(layout.scale, 1);
  EXPECT_EQ(layout.cellWidth, 0);
  const PixelRect changes[] = {{5, 5, 5, 5}, {0, 460, 168, 468}, {300, 100, 310, 130}};
  for (PictureProtocol protocol : {PictureProtocol::kSixel, PictureProtocol::kKitty}) {
    const char* what = protocol == PictureProtocol::kSixel ? "sixel" : "kitty";
    TerminalPicture picture{protocol, layout};
    Framebuffer screen;
    Scatter(screen, 3);
    PictureTerminal terminal(100, 40, 8, 16);
    std::string why;
    const std::string whole = UpdatePicture(picture, screen, {0, 0, 639, 479});
    ASSERT_TRUE(terminal.Feed(whole, why)) << what << ": " << why;
    std::uint8_t colour = 3;
    for (const PixelRect& change : changes) {
      Fill(screen, change, colour++);
      const std::string bytes = UpdatePicture(picture, screen, change);
      EXPECT_LT(bytes.size() * 10, whole.size()) << what << ": " << bytes.size() << " bytes";
      EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << what << ": no clearing";
      ASSERT_TRUE(terminal.Feed(bytes, why)) << what << ": " << why;
      EXPECT_EQ(terminal.Differs(screen, 1), "") << what << ", the change at " << change.y1;
    }
  }
}

TEST(FitPicture, TheLargestWholeScaleWithARowToSpare) {
  struct Case {
    TerminalGrid grid;
    int areaWidth, areaHeight;
    int scale, cellWidth, cellHeight;
  } cases[] = {
      {{80, 24, 640, 384}, 0, 0, 0, 8, 16},      // too small: no picture
      {{80, 31, 640, 496}, 0, 0, 1, 8, 16},      // 30 rows of 16 are 480, one to spare
      {{80, 30, 640, 480}, 0, 0, 0, 8, 16},      // no row left for the cursor
      {{160, 61, 1280, 976}, 0, 0, 2, 8, 16},    // exactly twice
      {{160, 60, 1280, 960}, 0, 0, 1, 8, 16},    // twice, but no row to spare
      {{300, 100, 2700, 2000}, 0, 0, 4, 9, 20},  // the height decides
      {{120, 45, 0, 0}, 840, 765, 1, 7, 17},     // pixels from the text area's answer
      {{120, 45, 0, 0}, 0, 0, 1, 0, 0},          // no pixels told: 1, cells unknown
      {{0, 0, 0, 0}, 0, 0, 1, 0, 0},             // no size at all
  };
  for (const Case& c : cases) {
    const PictureLayout layout = FitPicture(c.grid, c.areaWidth, c.areaHeight);
    const std::string name = std::to_string(c.grid.columns) + "x" + std::to_string(c.grid.rows) +
                             " " + std::to_string(c.grid.pixelWidth) + "x" +
                             std::to_string(c.grid.pixelHeight);
    EXPECT_EQ(layout.scale, c.scale) << name;
    EXPECT_EQ(layout.cellWidth, c.cellWidth) << name;
    EXPECT_EQ(layout.cellHeight, c.cellHeight) << name;
  }
}

TEST(TerminalAnswers, AreReadOutOfWhatTheTerminalSends) {
  struct Case {
    const char* what;
    std::string bytes;
    bool attributes, sixel, kitty;
    int areaWidth, areaHeight;
    std::string keys;
    std::size_t unread;  // npos: all read
  } cases[] = {
      {"a sixel terminal", "\x1b[?63;1;2;4;6;9;15;22c", true, true, false, 0, 0, "",
       std::string::npos},
      {"no sixel", "\x1b[?62;1;6;9;22c", true, false, false, 0, 0, "", std::string::npos},
      {"4 only as a part of 14", "\x1b[?62;14;40c", true, false, false, 0, 0, "",
       std::string::npos},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false, true, 0, 0, "", std::string::npos},
      {"kitty's error", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62c", true, false, false, 0, 0, "",
       std::string::npos},
      {"another image's OK", "\x1b_Gi=310;OK\x1b\\\x1b[?62c", true, false, false, 0, 0, "",
       std::string::npos},
      {"the text area", "\x1b[4;765;840t\x1b[?1;2c", true, false, false, 840, 765, "",
       std::string::npos},
      {"keys typed between", "0.0\x1b[4;765;840t02\r\x1b[?1;2;4c", true, true, false, 840, 765,
       "0.002\r", std::string::npos},
      {"Esc typed", "\x1bx", false, false, false, 0, 0, "\x1bx", std::string::npos},
      {"garbage answers", "\x1b[?;;;;c\x1b[99999999999t\x1b[\x01z", true, false, false, 0, 0,
       "\x01z", std::string::npos},
      {"an answer cut off", "12\x1b[?62;", false, false, false, 0, 0, "12", 2},
      {"a string cut off", "\x1b_Gi=31;O", false, false, false, 0, 0, "", 0},
      {"a string's end cut off", "\x1b_Gi=31;OK\x1b", false, false, false, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    std::size_t unread = 0;
    const std::string keys = TakeAnswers(c.bytes, answers, unread);
    EXPECT_EQ(answers.attributes, c.attributes) << c.what;
    EXPECT_EQ(answers.sixel, c.sixel) << c.what;
    EXPECT_EQ(answers.kitty, c.kitty) << c.what;
    EXPECT_EQ(answers.areaWidth, c.areaWidth) << c.what;
    EXPECT_EQ(answers.areaHeight, c.areaHeight) << c.what;
    EXPECT_EQ(keys, c.keys) << c.what;
    EXPECT_EQ(unread, c.unread == std::string::npos ? c.bytes.size() : c.unread) << c.what;
    // The same bytes arriving one by one: the same answers, and the same
    // keys once the wait is over (a cut answer is no key).
    AnswerCollector collector;
    for (char b : c.bytes) collector.Take(std::string_view(&b, 1));
    EXPECT_EQ(collector.answers.attributes, c.attributes) << c.what;
    EXPECT_EQ(collector.answers.sixel, c.sixel) << c.what;
    EXPECT_EQ(collector.answers.areaWidth, c.areaWidth) << c.what;
    EXPECT_EQ(collector.Done(), c.attributes) << c.what;
    EXPECT_EQ(collector.Begun(), c.unread != std::string::npos) << c.what;
    std::string finished = c.keys;
    if (c.unread == 0) finished = c.bytes.substr(0, 2);  // a string's opening, for the key reader
    EXPECT_EQ(collector.Finish(), finished) << c.what;
  }
  // The largest sixel image (xterm's answer), and a refusal of the question.
  TerminalAnswers answers;
  std::size_t unread = 0;
  TakeAnswers("\x1b[?2;0;1000;1000S\x1b[?63;4c", answers, unread);
  EXPECT_EQ(answers.sixelWidth, 1000);
  EXPECT_EQ(answers.sixelHeight, 1000);
  answers = TerminalAnswers{};
  TakeAnswers("\x1b[?2;3;0S\x1b[?63;4c", answers, unread);
  EXPECT_EQ(answers.sixelWidth, 0);
}

// xterm's 1000 x 1000 takes scale 1 where the window has room for 2.
TEST(LimitPicture, TheLargestScaleTheTerminalTakes) {
  const PictureLayout twice = FitPicture({200, 80, 1600, 1280});
  ASSERT_EQ(twice.scale, 2);
  EXPECT_EQ(LimitPicture(twice, 1000, 1000).scale, 1);
  EXPECT_EQ(LimitPicture(twice, 1280, 960).scale, 2);
  EXPECT_EQ(LimitPicture(twice, 0, 0).scale, 2);
  EXPECT_EQ(LimitPicture(twice, 600, 400).scale, 1);  // never below 1
  EXPECT_EQ(LimitPicture(twice, 1000, 1000).cellHeight, 16);
}

}  // namespace
