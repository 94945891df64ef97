// A key of the Windows console as the program's KeyEvent: what the line
// editor and the exit prompt read everywhere.
//
//   KeyEvent key;
//   if (ConsoleKey(record.Event.KeyEvent, key)) ...   // else no key (a release, Shift)
#pragma once

#include <windows.h>

#include "platform/base/key_codes.h"

bool ConsoleKey(const KEY_EVENT_RECORD& record, KeyEvent& key);
