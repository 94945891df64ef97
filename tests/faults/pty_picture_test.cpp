// The binary in a pseudo-terminal that answers as a sixel terminal would:
// the typical run typed key by key, shown as pictures only, drawn anew at
// a larger scale when the terminal grows (SIGWINCH), its stream decoded
// (libsixel) equal to the program's own screenshot at the end.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/picture_terminal.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

// The screenshot as the screen it shows (palette indices).
bool ReadScreenshot(const std::string& path, Framebuffer& screen) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (image.width != kScreenWidth || image.height != kScreenHeight ||
      !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    return false;
  }
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const png_byte* p = &rgb[3 * (static_cast<std::size_t>(y) * kScreenWidth + x)];
      int index = 0;
      while (index < 16 && (kPalette[index].r != p[0] || kPalette[index].g != p[1] ||
                            kPalette[index].b != p[2])) {
        ++index;
      }
      if (index == 16) return false;
      screen.pixels[y][x] = static_cast<std::uint8_t>(index);
    }
  }
  return true;
}

TEST(PictureTerminal, TypicalRunAsPicturesRedrawnAfterAResize) {
  Scratch scratch;
  Launch launch;
  launch.dir = scratch.Path();
  launch.display = nullptr;  // asked, with no desktop
  launch.pty = true;
  launch.ptyColumns = 100;
  launch.ptyRows = 40;
  launch.ptyPixelWidth = 800;
  launch.ptyPixelHeight = 640;
  launch.env = {"QUORVAN_SCREENSHOT=" + (scratch.Path() / "shot.png").string()};
  Child child(launch);
  ASSERT_TRUE(child.WaitForOutput("\x1b[c", kRunDeadlineMs)) << "the terminal was not asked";
  child.Send("\x1b[?63;1;2;4;6;9;15;22c");
  // The first picture, then its cursor parked below it on row 31.
  ASSERT_TRUE(child.WaitForOutput("\x1b[31;1H", kRunDeadlineMs)) << "no first picture";
  ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
  child.Send("0.002\r1 10\r");
  // The exit prompt blinks; then the terminal grows to twice the size.
  ASSERT_TRUE(child.StillRunningAfter(600));
  winsize larger{80, 200, 1600, 1280};
  ASSERT_EQ(ioctl(child.Terminal(), TIOCSWINSZ, &larger), 0);
  ASSERT_TRUE(child.WaitForOutput("\"1;1;1280;960", kRunDeadlineMs)) << "no redraw at scale 2";
  ASSERT_TRUE(child.StillRunningAfter(300));
  child.Send(" ");
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines()));

  // Everything after the questions, drawn by a terminal of the larger size.
  const std::string& output = child.Output();
  const std::size_t start = output.find("\x1b[c") + 3;
  PictureTerminal terminal(200, 80, 8, 16);
  std::string why;
  ASSERT_TRUE(terminal.Feed(std::string_view(output).substr(start), why)) << why;
  Framebuffer screen;
  ASSERT_TRUE(ReadScreenshot((scratch.Path() / "shot.png").string(), screen));
  EXPECT_EQ(terminal.Differs(screen, 2), "");
  EXPECT_EQ(terminal.Text(), "") << "the dialog came as text too";
  EXPECT_EQ(terminal.CursorRow(), 60);  // below the picture, for the shell
}

// Shrunk below the picture mid-run, the terminal shows the part that fits
// above its last row, in place: no image reaches that row and the cursor
// never goes below it, so the blinks at the exit prompt add no strips.
TEST(PictureTerminal, ShrunkBelowThePictureKeepsOnePictureInPlace) {
  Scratch scratch;
  Launch launch;
  launch.dir = scratch.Path();
  launch.display = nullptr;
  launch.pty = true;
  launch.ptyColumns = 100;
  launch.ptyRows = 40;
  launch.ptyPixelWidth = 800;
  launch.ptyPixelHeight = 640;
  Child child(launch);
  ASSERT_TRUE(child.WaitForOutput("\x1b[c", kRunDeadlineMs)) << "the terminal was not asked";
  child.Send("\x1b[?63;1;2;4;6;9;15;22c");
  ASSERT_TRUE(child.WaitForOutput("\x1b[31;1H", kRunDeadlineMs)) << "no first picture";
  ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
  child.Send("0.002\r1 10\r");
  // The log is whole once the exit prompt waits.
  const std::string typical = Joined(TypicalLogLines());
  for (int i = 0; i < 1000 && ReadFile(scratch.Log()) != typical; ++i) {
    ASSERT_TRUE(child.StillRunningAfter(10));
  }
  ASSERT_EQ(ReadFile(scratch.Log()), typical);
  // 60 x 20 cells of 8 x 16: 19 rows above the last one, 304 pixels.
  const std::size_t before = child.Output().size();
  winsize smaller{20, 60, 480, 320};
  ASSERT_EQ(ioctl(child.Terminal(), TIOCSWINSZ, &smaller), 0);
  ASSERT_TRUE(child.WaitForOutput("\x1b[H\x1b[2J", kRunDeadlineMs, before)) << "no redraw";
  ASSERT_TRUE(child.StillRunningAfter(1500));  // the exit prompt blinks meanwhile
  child.Send(" ");
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.exitCode, 0);

  const std::string after = child.Output().substr(child.Output().find("\x1b[H\x1b[2J", before));
  int row = 0;  // where the next image starts
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != '\x1b' && after[i] != '"') continue;
    int r = 0, column = 0, width = 0, height = 0;
    if (std::sscanf(after.c_str() + i, "\x1b[%d;%dH", &r, &column) == 2) {
      EXPECT_LE(r, 20) << "the cursor went below the terminal";
      row = r - 1;
    } else if (after.compare(i, 3, "\x1b[H") == 0) {
      row = 0;
    } else if (std::sscanf(after.c_str() + i, "\"1;1;%d;%d", &width, &height) == 2) {
      EXPECT_LE(row * 16 + height, 19 * 16) << "an image reaches the last row";
      EXPECT_LE(width, 480);
    }
  }
  EXPECT_LT(after.size(), 60000u) << "the blinks send more than the picture";
}

}  // namespace
