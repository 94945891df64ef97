// The character sets a terminal may hold the Cyrillic letters in, and the
// program's code page 866 text to and from each.
//
//   Charset charset = Charset::kUtf8;
//   if (!LocaleCharset(charset)) ...          // the locale's holds no Cyrillic
//   std::string shown = Cp866ToCharset(text, Charset::kKoi8R);
//   std::string typed = CharsetToCp866(bytes, Charset::kKoi8R);
//
// A character of code page 866 that the other set lacks (the box drawing in
// CP1251 or ISO-8859-5, Ў in KOI8-R...) is written as an ASCII substitute of
// one cell (+ - = | # ...), so that lines keep their layout.  A byte of
// the other set that code page 866 lacks reads as '?'.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class Charset { kUtf8, kKoi8R, kKoi8U, kCp1251, kCp866, kIso8859_5 };

// Each set with its name for QUORVAN_CHARSET and --help.
struct CharsetChoice {
  const char* name;
  Charset charset;
};
std::span<const CharsetChoice> CharsetChoices();

// A set by its name, as a setting or a locale's codeset gives it: case,
// '-' and '_' do not matter, and the usual other names are known
// (WINDOWS-1251, IBM866, ISO8859-5, UTF8).  False for any other name.
bool CharsetNamed(std::string_view name, Charset& charset);

// The character set of the locale the environment names for LC_CTYPE: the
// codeset of the locale itself where the system has it, else the codeset
// part of its name (ru_RU.KOI8-R), so that a terminal's set is followed on
// a machine that lacks the locale.  The process's own locale is left as it
// was.  False where the set holds no Cyrillic (C, POSIX, Latin-1...).
bool LocaleCharset(Charset& charset);

// The code point of a byte of an 8-bit set at or above 0x80; 0 where the set
// has no printable character there (ISO-8859-5's C1 controls, CP1251's 0x98).
char32_t EightBitToUnicode(Charset charset, std::uint8_t byte);

// What a code page 866 byte becomes in another set (0 where the set lacks it
// and the substitute is written).
int Cp866ToEightBit(Charset charset, std::uint8_t cp866);
char Cp866AsciiSubstitute(std::uint8_t cp866);

std::string Cp866ToCharset(std::string_view cp866, Charset charset);
// Malformed UTF-8 and characters code page 866 lacks become replacement.
std::string CharsetToCp866(std::string_view text, Charset charset, char replacement = '?');
// One byte of an 8-bit set as code page 866, or kNoCp866.
int EightBitToCp866(Charset charset, std::uint8_t byte);
