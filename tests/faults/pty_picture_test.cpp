// The binary in a pseudo-terminal that answers as a sixel terminal would:
// the typical run typed key by key, shown as pictures only, drawn anew at
// a larger scale when the terminal grows (SIGWINCH), its stream decoded
// (libsixel) equal to the program's own screenshot at the end.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/ioctl.h>
#include <termios.h>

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

}  // namespace
