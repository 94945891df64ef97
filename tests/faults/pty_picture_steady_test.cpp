// The steady exit prompt (QUORVAN_PROMPT=steady) in a pseudo-terminal that
// answers as a sixel terminal: the prompt is sent once, then nothing more
// until the key, where the blinking one sends a picture update five times a
// second.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/child.h"
#include "tests/support/picture_terminal.h"
#include "tests/support/scratch.h"
#include "tests/support/texts.h"

namespace {

// Lit pixels in the exit prompt's box of the picture at scale 1.
bool PromptShown(const std::string& output) {
  const std::size_t start = output.find("\x1b[c");
  if (start == std::string::npos) return false;
  PictureTerminal terminal(100, 40, 8, 16);
  std::string why;
  if (!terminal.Feed(std::string_view(output).substr(start + 3), why)) return false;
  for (int y = 460; y <= 468; ++y) {
    for (int x = 0; x <= 168; ++x) {
      const Rgb c = terminal.At(x, y);
      if (c.r != 0 || c.g != 0 || c.b != 0) return true;
    }
  }
  return false;
}

TEST(PictureTerminal, SteadyPromptIsSentOnceAndLeftAlone) {
  Scratch scratch;
  Launch launch;
  launch.dir = scratch.Path();
  launch.display = nullptr;  // asked, with no desktop
  launch.pty = true;
  launch.ptyColumns = 100;
  launch.ptyRows = 40;
  launch.ptyPixelWidth = 800;
  launch.ptyPixelHeight = 640;
  launch.env = {"QUORVAN_PROMPT=steady"};
  Child child(launch);
  ASSERT_TRUE(child.WaitForOutput("\x1b[c", kRunDeadlineMs)) << "the terminal was not asked";
  child.Send("\x1b[?63;1;2;4;6;9;15;22c");
  ASSERT_TRUE(child.WaitForOutput("\x1b[31;1H", kRunDeadlineMs)) << "no first picture";
  ASSERT_TRUE(child.WaitForRawMode(kRunDeadlineMs));
  child.Send("0.002\r1 10\r");
  // The handshake: the prompt's pixels have come.  The deadline is only a
  // safety net.
  bool shown = false;
  for (int waited = 0; !shown && waited < kRunDeadlineMs; waited += 50) {
    ASSERT_TRUE(child.StillRunningAfter(50)) << "the run ended at the exit prompt";
    shown = PromptShown(child.Output());
  }
  ASSERT_TRUE(shown) << "the exit prompt never showed";
  // Five blinks' time: not a byte more.
  const std::size_t sent = child.Output().size();
  ASSERT_TRUE(child.StillRunningAfter(1000));
  EXPECT_EQ(child.Output().size(), sent)
      << "the steady prompt was sent again: " << child.Output().size() - sent << " more bytes";
  child.Send(" ");
  const Ending end = child.Finish(kRunDeadlineMs);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(ReadFile(scratch.Log()), Joined(TypicalLogLines()));
}

}  // namespace
