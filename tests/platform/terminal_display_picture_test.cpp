// The terminal display with pictures, on a real pseudo-terminal: the stream
// it writes, decoded back (libsixel's decoder; base64 and zlib for kitty),
// shows the framebuffer after every update and no dialog text; a terminal
// that never answers, or answers garbage, gets the text display within the
// wait; a pipe never receives a graphics sequence.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/console/console_reset.h"
#include "platform/console/cp866.h"
#include "platform/console/keyboard.h"
#include "platform/screen/graph.h"
#include "platform/screen/screen_buffer.h"
#include "platform/terminal/terminal_display.h"
#include "tests/support/picture_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

// 100 x 40 cells of 8 x 16 pixels: the picture at scale 1, the cursor
// parked on row 30 below it.
constexpr int kColumns = 100, kRows = 40, kCellWidth = 8, kCellHeight = 16;
constexpr std::string_view kParked = "\x1b[31;1H";

// The terminal's side of a pseudo-terminal, read all the time (a picture
// is larger than the terminal's buffer).
class Terminal {
 public:
  explicit Terminal(bool tellPixels = true) {
    winsize size{kRows, kColumns, 0, 0};
    if (tellPixels) {
      size.ws_xpixel = kColumns * kCellWidth;
      size.ws_ypixel = kRows * kCellHeight;
    }
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    reader_ = std::thread([this] {
      char chunk[65536];
      while (!stop_) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(chunk, static_cast<std::size_t>(n));
      }
    });
  }
  ~Terminal() {
    stop_ = true;
    reader_.join();
    close(master_);
    close(slave_);
  }
  int Slave() const { return slave_; }
  void Resize(int columns, int rows) {
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    EXPECT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }
  void Send(std::string_view bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the display wrote before this call: a mark written after
  // it on the same terminal comes after its last byte.
  std::string Take() {
    const std::string mark = "\x1b]take " + std::to_string(++takes_) + "\a";
    EXPECT_EQ(write(slave_, mark.data(), mark.size()), static_cast<ssize_t>(mark.size()));
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t at = received_.find(mark);
        if (at != std::string::npos) {
          std::string before = received_.substr(0, at);
          received_.erase(0, at + mark.size());
          return before;
        }
      }
      if (Clock::now() > deadline) {
        ADD_FAILURE() << "the terminal never got the mark";
        return {};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  int takes_ = 0;
};

class TerminalPictures_ : public ::testing::Test {
 protected:
  void TearDown() override {
    UseDisplay(nullptr);
    ResetScreen();
    ResetConsole();
  }
  static void StartGraphics() {
    ResetScreen();
    ResetConsole();
    SetDirectVideo(false);  // the console paints its text, as the run has it
    std::int16_t driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(driver, VGA);
  }
};

TEST_F(TerminalPictures_, TheStreamShowsTheFramebufferAfterEveryPresent) {
  for (TerminalPictures pictures :
       {TerminalPictures::kSixel, TerminalPictures::kKitty, TerminalPictures::kIterm}) {
    const char* what = pictures == TerminalPictures::kSixel   ? "sixel"
                       : pictures == TerminalPictures::kKitty ? "kitty"
                                                              : "iterm";
    Terminal terminal;
    TerminalDisplay display(terminal.Slave(), terminal.Slave(), grOk, pictures);
    UseDisplay(&display);
    StartGraphics();
    // Forced sixel still asks for the largest image; this terminal is silent.
    const std::string asked = terminal.Take();
    EXPECT_EQ(asked, pictures == TerminalPictures::kSixel ? "\x1b[?2;1;0S\x1b[c" : "") << what;
    PictureTerminal shown(kColumns, kRows, kCellWidth, kCellHeight);
    std::string why;
    // The changes of a run: console text, a line, a filled box, one
    // character typed, the exit prompt's box redrawn.
    const std::function<void()> steps[] = {
        [] { ConsoleWrite(Cp866Literal("Допустимая погрешность: ")); },
        [] {
          SetColor(15);
          Line(10, 470, 630, 20);
        },
        [] {
          SetFillStyle(1, 12);
          Bar(300, 200, 340, 203);
        },
        [] { ConsoleWrite("0"); },
        [] {
          SetViewPort(0, 460, 168, 468, true);
          SetColor(13);
          OutTextXY(0, 0, "Press any key to exit");
        },
    };
    for (const auto& step : steps) {
      step();
      PresentScreen();
      ASSERT_TRUE(shown.Feed(terminal.Take(), why)) << what << ": " << why;
      EXPECT_EQ(shown.Differs(Screen(), 1), "") << what;
      EXPECT_EQ(shown.CursorRow(), 30) << what;
    }
    EXPECT_EQ(shown.Text(), "") << what << ": the dialog is in the picture only";
    EXPECT_EQ(shown.Pictures(), 5) << what;
    CloseGraph();
    display.Shutdown();
    EXPECT_EQ(terminal.Take(), kParked) << what << ": the shell goes on below the picture";
  }
}

// Asked, a terminal that never answers or answers garbage keeps the text
// display, after the wait and no longer; one that answers without pictures
// gets the screen in cells (100 x 40 has room for 80 x 30); keys typed
// meanwhile are kept.
TEST_F(TerminalPictures_, NoAnswerOrGarbageGivesTextOrCellsWithinTheWait) {
  struct Case {
    const char* what;
    std::string answer;
    bool complete;  // the device attributes end the wait early
  } cases[] = {
      {"no answer", "", false},
      {"no sixel, no kitty", "\x1b[?62;1;6;22c", true},
      {"kitty's error", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;1c", true},
      {"garbage", "\x1b[?6\x1b_Gjunk\x1b[1;2;3;;;xq\x1b]", false},
      {"keys and no pictures", "0.\x1b[?1;2c", true},
  };
  for (const Case& c : cases) {
    Terminal terminal;
    terminal.Send(c.answer);  // there before the questions: answers come at once
    TerminalDisplay display(terminal.Slave(), terminal.Slave(), grOk, TerminalPictures::kAsk);
    UseDisplay(&display);
    const Clock::time_point start = Clock::now();
    StartGraphics();
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    if (!c.complete) {
      EXPECT_GE(waited, kAnswerWaitMs - 5) << c.what;
    }
    // An answer begun at the deadline is read on, within the grace.
    EXPECT_LT(waited, c.complete ? kAnswerWaitMs : kAnswerWaitMs + kAnswerGraceMs + 500) << c.what;
    const std::string asked = terminal.Take();
    EXPECT_NE(asked.find("\x1b_Gi=31,"), std::string::npos) << c.what;
    EXPECT_TRUE(asked.ends_with("\x1b[c")) << c.what;
    ConsoleWrite("abc\r\n");
    PresentScreen();
    const std::string shown = terminal.Take();
    if (c.complete) {
      EXPECT_TRUE(shown.starts_with("\x1b[?7l")) << c.what << ": cells";
      EXPECT_NE(shown.find("\x1b[1;1H\x1b[37;40mabc "), std::string::npos) << c.what;
    } else {
      // (The terminal's output processing makes LF a CR LF.)
      EXPECT_EQ(shown, "abc\r\r\n") << c.what << ": today's text display";
    }
    if (c.answer.starts_with("0.")) {
      EXPECT_EQ(ReadKey(), '0') << c.what;
      EXPECT_EQ(ReadKey(), '.') << c.what;
    }
    display.Shutdown();
    UseDisplay(nullptr);
  }
}

TEST_F(TerminalPictures_, AnsweredTheDisplayShowsPictures) {
  struct Case {
    const char* what;
    std::string answer;
    std::string_view start;  // how the first picture begins
  } cases[] = {
      {"sixel", "\x1b[?63;1;2;4;6;9;15;22c", "\x1b[H\x1b[2J\x1bP"},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", "\x1b[H\x1b[2J\x1b_Ga=d"},
      {"kitty before sixel", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", "\x1b[H\x1b[2J\x1b_Ga=d"},
  };
  for (const Case& c : cases) {
    Terminal terminal;
    terminal.Send(c.answer);
    TerminalDisplay display(terminal.Slave(), terminal.Slave(), grOk, TerminalPictures::kAsk);
    UseDisplay(&display);
    StartGraphics();
    terminal.Take();  // the questions
    ConsoleWrite("abc\r\n");
    PresentScreen();
    const std::string picture = terminal.Take();
    EXPECT_TRUE(picture.starts_with(c.start)) << c.what;
    PictureTerminal shown(kColumns, kRows, kCellWidth, kCellHeight);
    std::string why;
    ASSERT_TRUE(shown.Feed(picture, why)) << c.what << ": " << why;
    EXPECT_EQ(shown.Differs(Screen(), 1), "") << c.what;
    EXPECT_EQ(shown.Text(), "") << c.what;
    display.Shutdown();
    UseDisplay(nullptr);
  }
}

// Which terminals get the screen in cells: one that answers without
// pictures and has 80 x 30 cells, and any when forced (nothing asked then);
// not the Linux console, not a terminal in a set without the cells'
// symbols (unless forced), and not below 80 x 30, where the text stays.
TEST_F(TerminalPictures_, CellsWhereTheTerminalAnswersWithoutPictures) {
  struct Case {
    const char* what;
    TerminalPictures pictures;
    int columns, rows;
    const char* term;
    bool cells;
    Charset charset = Charset::kUtf8;
  } cases[] = {
      {"asked, 80 x 30", TerminalPictures::kAsk, 80, 30, "xterm-256color", true},
      {"asked, tmux", TerminalPictures::kAsk, 120, 40, "tmux-256color", true},
      {"asked, 79 x 30", TerminalPictures::kAsk, 79, 30, "xterm-256color", false},
      {"asked, 80 x 29", TerminalPictures::kAsk, 80, 29, "xterm-256color", false},
      {"asked, the Linux console", TerminalPictures::kAsk, 128, 48, "linux", false},
      {"forced, the Linux console", TerminalPictures::kCells, 128, 48, "linux", true},
      {"forced, 79 x 30", TerminalPictures::kCells, 79, 30, "xterm", false},
      {"asked, KOI8-R", TerminalPictures::kAsk, 80, 30, "xterm-256color", false, Charset::kKoi8R},
      {"asked, CP866", TerminalPictures::kAsk, 120, 40, "xterm-256color", false, Charset::kCp866},
      {"forced, KOI8-R", TerminalPictures::kCells, 80, 30, "xterm", true, Charset::kKoi8R},
  };
  const char* savedTerm = std::getenv("TERM");
  const std::string saved = savedTerm != nullptr ? savedTerm : "";
  for (const Case& c : cases) {
    setenv("TERM", c.term, 1);
    Terminal terminal;
    terminal.Resize(c.columns, c.rows);
    terminal.Send("\x1b[?62;22c");  // no sixel; no answer to the kitty query
    TerminalDisplay display(terminal.Slave(), terminal.Slave(), grOk, c.pictures,
                            {c.charset, c.charset});
    UseDisplay(&display);
    StartGraphics();
    ConsoleWrite("abc\r\n");
    PresentScreen();
    const std::string shown = terminal.Take();
    if (c.pictures == TerminalPictures::kCells) {
      EXPECT_EQ(shown.find("\x1b[c"), std::string::npos) << c.what << ": asked";
    }
    if (c.cells) {
      EXPECT_NE(shown.find("\x1b[?7l\x1b[0m\x1b[H\x1b[2J"), std::string::npos) << c.what;
      EXPECT_NE(shown.find("\x1b[1;1H\x1b[37;40mabc "), std::string::npos) << c.what;
    } else {
      EXPECT_TRUE(shown.ends_with("abc\r\r\n")) << c.what << ": text";
      EXPECT_EQ(shown.find("\x1b[?7l"), std::string::npos) << c.what;
    }
    CloseGraph();
    display.Shutdown();
    if (c.cells) {
      const std::string end = terminal.Take();
      EXPECT_TRUE(end.starts_with("\x1b[0m\x1b[?7h\x1b[") && end.ends_with(";1H\r\r\n"))
          << c.what << ": wrap and colours given back, the shell below: " << end;
    }
    UseDisplay(nullptr);
  }
  if (savedTerm != nullptr) {
    setenv("TERM", saved.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
}

// Pipes: nothing is asked and nothing but the text is written, whatever
// QUORVAN_DISPLAY asks for.
TEST_F(TerminalPictures_, APipeNeverReceivesAGraphicsSequence) {
  for (TerminalPictures pictures :
       {TerminalPictures::kAsk, TerminalPictures::kSixel, TerminalPictures::kKitty,
        TerminalPictures::kIterm, TerminalPictures::kCells}) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    close(in[1]);
    {
      TerminalDisplay display(in[0], out[1], grOk, pictures);
      UseDisplay(&display);
      StartGraphics();
      ConsoleWrite("abc\r\n");
      PresentScreen();
      CloseGraph();
      display.Shutdown();
      UseDisplay(nullptr);
    }
    close(out[1]);
    char text[256];
    const ssize_t n = read(out[0], text, sizeof text);
    EXPECT_EQ(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0), "abc\r\n");
    close(in[0]);
    close(out[0]);
  }
}

}  // namespace
