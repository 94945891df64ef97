// Code page 866, the program's one character set, and its way to and from
// Unicode (UTF-8 on a modern terminal).
//
//   constexpr auto kTitle = Cp866Literal("Поиск минимума функции");
//   ConsoleWrite(kTitle);                  // converts to std::string_view
//   std::string shown = Cp866ToUtf8(kTitle.View());
//   int c = UnicodeToCp866(U'Ж');          // 0x86; kNoCp866 when it has none
//
// Bytes 0-127 are ASCII, control characters included (CR, LF, BS and BEL
// stay controls); 128-255 are the Cyrillic letters, the box-drawing set and
// the few signs of the code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::array<char16_t, 128> kCp866High = {
    // 0x80: А-П
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    // 0x90: Р-Я
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    // 0xA0: а-п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0: р-я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
    // 0xF0: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  //
};

constexpr int kNoCp866 = -1;

constexpr char32_t Cp866ToUnicode(std::uint8_t c) {
  return c < 0x80 ? char32_t{c} : char32_t{kCp866High[c - 0x80]};
}

// The byte for a code point, or kNoCp866.
constexpr int UnicodeToCp866(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  for (int i = 0; i < 128; ++i) {
    if (kCp866High[i] == code) return 0x80 + i;
  }
  return kNoCp866;
}

// Reads one UTF-8 sequence of text from pos and moves pos past it.  Returns
// the code point, or kBadUtf8 for a malformed sequence (pos then moves past
// its first byte only).  Overlong forms and surrogates are malformed.
constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

constexpr char32_t NextUtf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, code = lead & 0x07, least = 0x10000;
  } else {
    return kBadUtf8;
  }
  if (text.size() - pos < static_cast<std::size_t>(more)) return kBadUtf8;
  for (int i = 0; i < more; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) return kBadUtf8;
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kBadUtf8;
  pos += more;
  return code;
}

// A code page 866 text made at compile time, with its length.
template <std::size_t N>
struct Cp866Text {
  char chars[N]{};
  std::size_t length = 0;

  constexpr std::string_view View() const { return {chars, length}; }
  constexpr operator std::string_view() const { return View(); }
};

// The program's texts are written in UTF-8 in the source; this turns one
// into code page 866 bytes.  A character the code page lacks, or malformed
// UTF-8, does not compile.
template <std::size_t N>
consteval Cp866Text<N> Cp866Literal(const char (&utf8)[N]) {
  Cp866Text<N> out;
  const std::string_view text(utf8, N - 1);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t code = NextUtf8(text, pos);
    if (code == kBadUtf8) throw "malformed UTF-8 in a program text";
    const int c = UnicodeToCp866(code);
    if (c == kNoCp866) throw "a character that code page 866 lacks";
    out.chars[out.length++] = static_cast<char>(c);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t code);
std::string Cp866ToUtf8(std::string_view cp866);
// Malformed sequences and characters the code page lacks become replacement.
std::string Utf8ToCp866(std::string_view utf8, char replacement = '?');
