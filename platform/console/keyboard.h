// Keys, pauses and the time of day.
//
//   while (!KeyPressed()) Delay(200);      // waits without spinning
//   int key = ReadKey();                   // 0 first for an extended key
#pragma once

#include <string_view>

#include "platform/base/clock.h"
#include "platform/base/key_codes.h"

// ReadKey gives kKeyBreak after Ctrl-Break ("^C" is already written) and
// kKeyEndOfInput (Ctrl-Z, a key) once the input has ended.

// Every wait (KeyPressed, ReadKey, Delay, a console read) first shows what
// changed on the screen.

bool KeyPressed();  // a key waits; no wait, nothing consumed
int ReadKey();      // waits; the character, 0 then the second code of an extended key
void Delay(unsigned milliseconds);

TimeOfDay GetTime();

// The next key as the display gives it, for the console's line editor: a
// second code still pending from ReadKey comes first, as a character.
KeyEvent ReadKeyEvent();
// Shows the screen's changes now, as before a wait.
void PresentScreen();

// Tells the display that the program now waits for a key with this prompt
// (code page 866) on the screen; see Display::ShowKeyPrompt.
void ShowKeyPrompt(std::string_view cp866);
