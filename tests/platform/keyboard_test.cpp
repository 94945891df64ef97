// Keys, the pause and the time of day over the scripted keyboard and the
// manual clock.
#include "platform/console/keyboard.h"

#include "tests/platform/console_fixture.h"

namespace {

using KeyboardTest = ConsoleTest;

TEST_F(KeyboardTest, CharactersComeAsTheyAre) {
  display_.Type("a\x86");
  display_.Key(13);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0x86);
  EXPECT_EQ(ReadKey(), 13);
}

// One extended key takes two reads, and KeyPressed stays true between them, so a caller that polls
// before each read still gets the second code.
TEST_F(KeyboardTest, AnExtendedKeyIsZeroThenItsSecondCode) {
  display_.Extended(59);
  display_.Key('x');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the second code waits
  EXPECT_EQ(ReadKey(), 59);
  EXPECT_EQ(ReadKey(), 'x');
}

// The script is empty after the extended key, so if the reset kept the 72, it would be read here
// in place of the end of input.
TEST_F(KeyboardTest, ASecondCodeLeftPendingIsForgottenByReset) {
  display_.Extended(72);
  EXPECT_EQ(ReadKey(), 0);
  ResetConsole();
  EXPECT_EQ(ReadKey(), kKeyEndOfInput);
}

// The end of input counts as a pressed key and can be read again and again, so a loop waiting for
// a key finishes instead of hanging.
TEST_F(KeyboardTest, TheEndOfInputIsAKey) {
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), kKeyEndOfInput);
  EXPECT_EQ(ReadKey(), kKeyEndOfInput);
  EXPECT_EQ(display_.Text(), "");
}

TEST_F(KeyboardTest, BreakIsReadAsABreakWithCaretC) {
  ASSERT_EQ(ConsoleWrite("Press"), 0);
  display_.Break();
  EXPECT_EQ(ReadKey(), kKeyBreak);
  EXPECT_EQ(display_.Text(), "Press^C\r\n");
  EXPECT_TRUE(CellShows(5, 0, '^'));
  EXPECT_FALSE(BreakPending());
}

TEST_F(KeyboardTest, ARequestedBreakEndsAKeyWait) {
  display_.Pause(10000);
  display_.Key('k');
  EXPECT_FALSE(KeyPressed());
  RequestBreak();
  EXPECT_TRUE(KeyPressed());
  Delay(200);  // returns at once: the break is waiting to be seen
  EXPECT_EQ(display_.ElapsedMilliseconds(), 0u);
  EXPECT_EQ(ReadKey(), kKeyBreak);
  // The break is delivered without using up the scripted key, which is still 10 seconds away.
  EXPECT_EQ(display_.KeysLeft(), 1u);
  EXPECT_EQ(display_.Text(), "^C\r\n");
}

TEST_F(KeyboardTest, AKeyScriptedLaterWaitsForTheClock) {
  display_.Pause(500);
  display_.Key('k');
  int pauses = 0;
  while (!KeyPressed()) {
    Delay(200);
    ++pauses;
  }
  // The key is due at 500 ms, and the clock stands at 200, 400 and 600 after the pauses, so the
  // third one reaches it.
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(display_.ElapsedMilliseconds(), 600u);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(KeyboardTest, ReadKeyMovesTheClockToALaterKey) {
  display_.Pause(1500);
  display_.Key('k');
  EXPECT_EQ(ReadKey(), 'k');
  EXPECT_EQ(display_.ElapsedMilliseconds(), 1500u);
}

TEST_F(KeyboardTest, TheTimeOfDayFollowsTheClock) {
  display_.SetTime({23, 59, 59, 95});
  TimeOfDay t = GetTime();
  // Packs the time as hhmmsscc so that one comparison covers all four fields.
  EXPECT_EQ(t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths, 23595995);
  Delay(60);
  t = GetTime();
  // 60 ms are 6 hundredths: 95 + 6 carries through every field past midnight, to 0:00:00.01.
  EXPECT_EQ(t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths, 1);
  display_.SetTime({7, 8, 9, 10});
  Delay(1234);
  t = GetTime();
  // 9.10 s plus 1.234 s is 10.334 s, and the odd 4 ms do not show in the hundredths.
  EXPECT_EQ(t.hour * 1000000 + t.minute * 10000 + t.second * 100 + t.hundredths, 7081033);
}

}  // namespace
