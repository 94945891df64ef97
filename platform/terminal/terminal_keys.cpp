#include "platform/terminal/terminal_keys.h"

#include <cstdint>
#include <string_view>

#include "platform/console/cp866.h"

namespace {

int ExtendedFromTilde(int n) {
  switch (n) {
    case 1:
    case 7:
      return kExtHome;
    case 2:
      return kExtInsert;
    case 3:
      return kExtDel;
    case 4:
    case 8:
      return kExtEnd;
    case 5:
      return kExtPageUp;
    case 6:
      return kExtPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kExtF1 + n - 11;  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kExtF1 + 5 + n - 17;  // F6-F10
    case 23:
      return kExtF11;
    case 24:
      return kExtF12;
    default:
      return kExtUnknown;
  }
}

// The final letter of ESC [ ... or ESC O ...
int ExtendedFromLetter(int c) {
  switch (c) {
    case 'A':
      return kExtUp;
    case 'B':
      return kExtDown;
    case 'C':
      return kExtRight;
    case 'D':
      return kExtLeft;
    case 'H':
      return kExtHome;
    case 'F':
      return kExtEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kExtF1 + c - 'P';  // F1-F4
    case 'Z':
      return kExtShiftTab;
    default:
      return kExtUnknown;
  }
}

// ESC [ parameters final: the first parameter says which key for '~'; the
// others (modifiers) are not told apart.
KeyEvent DecodeControlSequence(KeyBytes& bytes) {
  int b = bytes.Next();
  if (b == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
    const int letter = bytes.Next();
    const bool known = letter >= 'A' && letter <= 'E';
    return {KeyEvent::kExtended, known ? kExtF1 + letter - 'A' : kExtUnknown};
  }
  int first = 0;
  bool inFirst = true;
  for (int count = 0; b >= 0 && count < 32; ++count, b = bytes.Next()) {
    if (b >= '0' && b <= '9') {
      if (inFirst && first < 1000) first = first * 10 + (b - '0');
    } else if (b == ';') {
      inFirst = false;
    } else if (b >= 0x40 && b <= 0x7E) {
      return {KeyEvent::kExtended, b == '~' ? ExtendedFromTilde(first) : ExtendedFromLetter(b)};
    }
  }
  return {KeyEvent::kExtended, kExtUnknown};
}

// An answer that came after the terminal was asked (ESC _, ESC P or ESC ] ...
// up to ESC backslash or BEL) is no key, however long, as long as its bytes
// keep coming; the bound only keeps an endless stream from holding the keys
// for ever.
KeyEvent SkipString(KeyBytes& bytes) {
  constexpr int kMaxSkipped = 1 << 24;
  int b = bytes.Next();
  for (int count = 0; b >= 0 && b != '\a' && count < kMaxSkipped; ++count) {
    const int next = bytes.Next();
    if (b == 0x1B && next == '\\') break;
    b = next;
  }
  return {KeyEvent::kExtended, kExtUnknown};
}

}  // namespace

KeyEvent DecodeUtf8Key(int lead, KeyBytes& bytes) {
  const int more = lead >= 0xC2 && lead <= 0xDF   ? 1
                   : lead >= 0xE0 && lead <= 0xEF ? 2
                   : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                  : 0;
  char sequence[4] = {static_cast<char>(lead)};
  int length = 1;
  while (length <= more) {
    const int b = bytes.Next();
    if (b < 0) break;
    if ((b & 0xC0) != 0x80) {
      bytes.PushBack(b);
      break;
    }
    sequence[length++] = static_cast<char>(b);
  }
  std::size_t pos = 0;
  const char32_t code = NextUtf8(std::string_view(sequence, static_cast<std::size_t>(length)), pos);
  const int c = code == kBadUtf8 ? kNoCp866 : UnicodeToCp866(code);
  return {KeyEvent::kChar, c == kNoCp866 ? '?' : c};
}

KeyEvent DecodeEightBitKey(Charset charset, int byte) {
  const int c = EightBitToCp866(charset, static_cast<std::uint8_t>(byte));
  return {KeyEvent::kChar, c == kNoCp866 ? '?' : c};
}

KeyEvent DecodeEscapeKey(KeyBytes& bytes) {
  const int b = bytes.Next();
  if (b == '[') return DecodeControlSequence(bytes);
  if (b == '_' || b == 'P' || b == ']') return SkipString(bytes);
  if (b == 'O') {
    const int final = bytes.Next();
    if (final >= 0) return {KeyEvent::kExtended, ExtendedFromLetter(final)};
    bytes.PushBack(b);
  } else if (b >= 0) {
    bytes.PushBack(b);
  }
  return {KeyEvent::kChar, kKeyEsc};
}
