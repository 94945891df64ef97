// Keys as the program sees them: one KeyEvent per key, with the classic
// codes of the PC keyboard.  The terminal, the window and the web page turn
// their own keys into these; the line editor and the exit prompt read them.
//
//   KeyEvent{KeyEvent::kChar, kKeyEnter}         Enter
//   KeyEvent{KeyEvent::kExtended, kExtDel}       Del: ReadKey gives 0, then 83
#pragma once

// One key: a character (0-255, code page 866), an extended key (its second
// code), Ctrl-Break, or the end of input.
struct KeyEvent {
  enum Kind { kChar, kExtended, kBreak, kEnd } kind;
  int code;
};

// Character keys with a meaning of their own.
constexpr int kKeyCtrlA = 1;  // erase the line
constexpr int kKeyCtrlC = 3;  // Ctrl-Break, where it arrives as a byte
constexpr int kKeyCtrlD = 4;  // bring back one character of the previous line
constexpr int kKeyCtrlF = 6;  // bring back the rest of the previous line
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyCtrlS = 19;       // erase one character
constexpr int kKeyEndOfInput = 26;  // Ctrl-Z: what ReadKey gives once the input has ended
constexpr int kKeyEsc = 27;
constexpr int kKeyDelete = 127;  // the DEL character: erases the line
constexpr int kKeyBreak = -1;    // ReadKey after Ctrl-Break; "^C" is already written

// Second codes of extended keys.
constexpr int kExtUnknown = 0;  // a key the program has no code for
constexpr int kExtCtrlAt = 3;   // Ctrl-@ (the NUL byte)
constexpr int kExtShiftTab = 15;
constexpr int kExtF1 = 59;  // F1 to F10 are 59 to 68
constexpr int kExtF10 = 68;
constexpr int kExtHome = 71;
constexpr int kExtUp = 72;
constexpr int kExtPageUp = 73;
constexpr int kExtLeft = 75;
constexpr int kExtRight = 77;
constexpr int kExtEnd = 79;
constexpr int kExtDown = 80;
constexpr int kExtPageDown = 81;
constexpr int kExtInsert = 82;
constexpr int kExtDel = 83;
constexpr int kExtF11 = 133;
constexpr int kExtF12 = 134;
