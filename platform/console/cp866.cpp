/*
 * Converts whole strings one code point at a time, through the header's table and decoder.
 */
#include "platform/console/cp866.h"

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // U+0416 becomes 0xD0 0x96: the top five bits, then the low six.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out;
  // Cyrillic letters take two bytes; box-drawing signs take three, so the string may still grow.
  out.reserve(cp866.size() * 2);
  for (char c : cp866) AppendUtf8(out, Cp866ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Utf8ToCp866(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Moves pos by at least one byte even on a malformed sequence, so the loop ends.
    const char32_t code = NextUtf8(utf8, pos);
    const int c = code == kBadUtf8 ? kNoCp866 : UnicodeToCp866(code);
    out += c == kNoCp866 ? replacement : static_cast<char>(c);
  }
  return out;
}
