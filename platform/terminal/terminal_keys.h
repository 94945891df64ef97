// The terminal's keys: characters (UTF-8 or an 8-bit set's) and escape
// sequences as the classic keys of key_codes.h, with the second codes of
// extended keys.
//
// The decoders take the bytes after the first from a KeyBytes, which gives
// each one within a short time (the bytes of one key arrive together) and
// takes back one that belongs to the next key.
//
//   KeyEvent key = DecodeEscapeKey(bytes);   // after ESC: Del, arrows, F-keys...
#pragma once

#include "platform/base/key_codes.h"
#include "platform/console/code_pages.h"

class KeyBytes {
 public:
  virtual ~KeyBytes() = default;
  // The next byte of the same key, or a negative value when none came in time.
  virtual int Next() = 0;
  // The next key starts with b.
  virtual void PushBack(int b) = 0;
};

// A UTF-8 character whose first byte is lead, as code page 866 ('?' for what
// it lacks).
KeyEvent DecodeUtf8Key(int lead, KeyBytes& bytes);
// A byte at or above 0x80 of an 8-bit set, a character by itself, as code
// page 866 ('?' for what it lacks).
KeyEvent DecodeEightBitKey(Charset charset, int byte);

// What follows an ESC: a control sequence (ESC [ ... or ESC O ...) as an
// extended key (code kExtUnknown for one the program doesn't know), else the
// lone Esc key.  The parameters of ESC [ are read for '~'; modifiers are not
// told apart.
KeyEvent DecodeEscapeKey(KeyBytes& bytes);
