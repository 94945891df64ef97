// Keys, pauses and the time of day.
//
//   while (!KeyPressed()) Delay(200);      // waits without spinning
//   int key = ReadKey();                   // 0 first for an extended key
#pragma once

constexpr int kKeyBreak = -1;  // ReadKey after Ctrl-Break; "^C" is already written

bool KeyPressed();  // a key waits; no wait, nothing consumed
int ReadKey();      // waits; the character, 0 then the second code of an extended key
void Delay(unsigned milliseconds);

struct TimeOfDay {
  int hour, minute, second, hundredths;
};
TimeOfDay GetTime();
