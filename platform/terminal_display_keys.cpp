// The terminal's keys: UTF-8 characters and escape sequences as the
// classic keys, with the second codes of extended keys.
#include <string_view>

#include "platform/cp866.h"
#include "platform/terminal_display.h"

namespace {

int ExtendedFromTilde(int n) {
  switch (n) {
    case 1:
    case 7:
      return 71;  // Home
    case 2:
      return 82;  // Ins
    case 3:
      return 83;  // Del
    case 4:
    case 8:
      return 79;  // End
    case 5:
      return 73;  // PgUp
    case 6:
      return 81;  // PgDn
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return 59 + n - 11;  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return 64 + n - 17;  // F6-F10
    case 23:
      return 133;  // F11
    case 24:
      return 134;  // F12
    default:
      return 0;
  }
}

// The final letter of ESC [ ... or ESC O ...
int ExtendedFromLetter(int c) {
  switch (c) {
    case 'A':
      return 72;  // up
    case 'B':
      return 80;  // down
    case 'C':
      return 77;  // right
    case 'D':
      return 75;  // left
    case 'H':
      return 71;  // Home
    case 'F':
      return 79;  // End
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return 59 + c - 'P';  // F1-F4
    case 'Z':
      return 15;  // Shift-Tab
    default:
      return 0;
  }
}

}  // namespace

KeyEvent TerminalDisplay::DecodeUtf8(int lead) {
  const int more = lead >= 0xC2 && lead <= 0xDF   ? 1
                   : lead >= 0xE0 && lead <= 0xEF ? 2
                   : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                  : 0;
  char sequence[4] = {static_cast<char>(lead)};
  int length = 1;
  while (length <= more) {
    const int b = NextByte(kSequenceTimeoutMs);
    if (b < 0) break;
    if ((b & 0xC0) != 0x80) {
      pushedBack_ = b;
      break;
    }
    sequence[length++] = static_cast<char>(b);
  }
  std::size_t pos = 0;
  const char32_t code = NextUtf8(std::string_view(sequence, static_cast<std::size_t>(length)), pos);
  const int c = code == kBadUtf8 ? kNoCp866 : UnicodeToCp866(code);
  return {KeyEvent::kChar, c == kNoCp866 ? '?' : c};
}

KeyEvent TerminalDisplay::DecodeEscape() {
  const int b = NextByte(kSequenceTimeoutMs);
  if (b == '[') return DecodeControlSequence();
  if (b == '_' || b == 'P') return SkipString();
  if (b == 'O') {
    const int final = NextByte(kSequenceTimeoutMs);
    if (final >= 0) return {KeyEvent::kExtended, ExtendedFromLetter(final)};
    pushedBack_ = b;
  } else if (b >= 0) {
    pushedBack_ = b;
  }
  return {KeyEvent::kChar, 27};
}

// An answer that came after the terminal was asked (ESC _ ... or ESC P ...
// up to ESC backslash) is no key.
KeyEvent TerminalDisplay::SkipString() {
  int b = NextByte(kSequenceTimeoutMs);
  for (int count = 0; b >= 0 && count < 4096; ++count) {
    const int next = NextByte(kSequenceTimeoutMs);
    if (b == 27 && next == '\\') break;
    b = next;
  }
  return {KeyEvent::kExtended, 0};
}

// ESC [ parameters final: the first parameter says which key for '~'; the
// others (modifiers) are not told apart.
KeyEvent TerminalDisplay::DecodeControlSequence() {
  int b = NextByte(kSequenceTimeoutMs);
  if (b == '[') {  // the Linux console's F1-F5: ESC [ [ A to E
    const int letter = NextByte(kSequenceTimeoutMs);
    const bool known = letter >= 'A' && letter <= 'E';
    return {KeyEvent::kExtended, known ? 59 + letter - 'A' : 0};
  }
  int first = 0;
  bool inFirst = true;
  for (int count = 0; b >= 0 && count < 32; ++count, b = NextByte(kSequenceTimeoutMs)) {
    if (b >= '0' && b <= '9') {
      if (inFirst && first < 1000) first = first * 10 + (b - '0');
    } else if (b == ';') {
      inFirst = false;
    } else if (b >= 0x40 && b <= 0x7E) {
      return {KeyEvent::kExtended, b == '~' ? ExtendedFromTilde(first) : ExtendedFromLetter(b)};
    }
  }
  return {KeyEvent::kExtended, 0};
}
