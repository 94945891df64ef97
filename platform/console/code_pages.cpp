#include "platform/console/code_pages.h"

#if __has_include(<langinfo.h>)
#include <langinfo.h>
#define QUORVAN_HAVE_LANGINFO 1
#endif

#include <array>
#include <clocale>
#include <cstdlib>

#include "platform/console/cp866.h"

namespace {

// The upper halves of the 8-bit sets as Unicode, 0 where a set has no
// printable character.  KOI8-R and KOI8-U have the letters out of
// alphabetical order (by their Latin sounds) and the box drawing below them.
constexpr std::array<char16_t, 128> kKoi8RHigh = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  //
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  //
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  //
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  //
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  //
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  //
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  //
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  //
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  //
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  //
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  //
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  //
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  //
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  //
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  //
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  //
};

constexpr std::array<char16_t, 128> kKoi8UHigh = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  //
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  //
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  //
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  //
    0x2550, 0x2551, 0x2552, 0x0451, 0x0454, 0x2554, 0x0456, 0x0457,  //
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x0491, 0x255D, 0x255E,  //
    0x255F, 0x2560, 0x2561, 0x0401, 0x0404, 0x2563, 0x0406, 0x0407,  //
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x0490, 0x256C, 0x00A9,  //
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  //
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  //
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  //
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  //
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  //
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  //
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  //
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  //
};

constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
};

constexpr std::array<char16_t, 128> kIso8859_5High = {
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,  //
    0x00A0, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407,  //
    0x0408, 0x0409, 0x040A, 0x040B, 0x040C, 0x00AD, 0x040E, 0x040F,  //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
    0x2116, 0x0451, 0x0452, 0x0453, 0x0454, 0x0455, 0x0456, 0x0457,  //
    0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F,  //
};

// What a code page 866 character stands as where a set lacks it: box drawing
// as + - = |, shades and blocks as #, the signs by their look.  The letters
// of the Russian alphabet are in every set.
constexpr std::string_view kAsciiSubstitutes =
    "????????????????????????????????????????????????"  // 0x80-0xAF
    "###|++++++|+++++"                                  // 0xB0
    "++++-++++++++=++"                                  // 0xC0
    "+++++++++++#####"                                  // 0xD0
    "????????????????"                                  // 0xE0
    "EeEeIiUuo..vN*# ";                                 // 0xF0

static_assert(kAsciiSubstitutes.size() == 128);

const std::array<char16_t, 128>* HighHalf(Charset charset) {
  switch (charset) {
    case Charset::kKoi8R:
      return &kKoi8RHigh;
    case Charset::kKoi8U:
      return &kKoi8UHigh;
    case Charset::kCp1251:
      return &kCp1251High;
    case Charset::kCp866:
      return &kCp866High;
    case Charset::kIso8859_5:
      return &kIso8859_5High;
    case Charset::kUtf8:
      break;
  }
  return nullptr;
}

// Both directions of every 8-bit set, made once from the tables above.
struct Mapping {
  std::array<std::uint8_t, 128> fromCp866{};  // 0: none, the ASCII substitute
  std::array<std::int16_t, 128> toCp866{};    // kNoCp866: none
};

Mapping MakeMapping(const std::array<char16_t, 128>& high) {
  Mapping m;
  for (int i = 0; i < 128; ++i) {
    m.toCp866[i] = static_cast<std::int16_t>(high[i] == 0 ? kNoCp866 : UnicodeToCp866(high[i]));
    if (m.toCp866[i] >= 0x80)
      m.fromCp866[m.toCp866[i] - 0x80] = static_cast<std::uint8_t>(0x80 + i);
  }
  return m;
}

const Mapping& MappingOf(Charset charset) {
  static const std::array<Mapping, 6> mappings = [] {
    std::array<Mapping, 6> all{};
    for (int c = 0; c < 6; ++c) {
      if (const auto* high = HighHalf(static_cast<Charset>(c))) all[c] = MakeMapping(*high);
    }
    return all;
  }();
  return mappings[static_cast<int>(charset)];
}

constexpr CharsetChoice kChoices[] = {
    {"utf-8", Charset::kUtf8},    {"koi8-r", Charset::kKoi8R}, {"koi8-u", Charset::kKoi8U},
    {"cp1251", Charset::kCp1251}, {"cp866", Charset::kCp866},  {"iso-8859-5", Charset::kIso8859_5},
};

// The name without case, '-' or '_'.
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded;
}

// The codeset part of a locale's name: ru_RU.KOI8-R@modifier -> KOI8-R.
std::string_view CodesetOfName(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  locale.remove_prefix(dot + 1);
  return locale.substr(0, locale.find('@'));
}

std::string_view LocaleNameFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

std::span<const CharsetChoice> CharsetChoices() { return kChoices; }

bool CharsetNamed(std::string_view name, Charset& charset) {
  struct Alias {
    const char* folded;
    Charset charset;
  };
  static constexpr Alias kAliases[] = {
      {"utf8", Charset::kUtf8},     {"koi8r", Charset::kKoi8R},        {"koi8u", Charset::kKoi8U},
      {"cp1251", Charset::kCp1251}, {"windows1251", Charset::kCp1251}, {"cp866", Charset::kCp866},
      {"ibm866", Charset::kCp866},  {"iso88595", Charset::kIso8859_5},
  };
  const std::string folded = Folded(name);
  for (const Alias& alias : kAliases) {
    if (folded == alias.folded) {
      charset = alias.charset;
      return true;
    }
  }
  return false;
}

bool LocaleCharset(Charset& charset) {
  std::string codeset;
#ifdef QUORVAN_HAVE_LANGINFO
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, saved.c_str());
#endif
  if (codeset.empty()) codeset = CodesetOfName(LocaleNameFromEnvironment());
  return CharsetNamed(codeset, charset);
}

char32_t EightBitToUnicode(Charset charset, std::uint8_t byte) {
  const auto* high = HighHalf(charset);
  if (byte < 0x80 || high == nullptr) return byte;
  return (*high)[byte - 0x80];
}

int Cp866ToEightBit(Charset charset, std::uint8_t cp866) {
  if (cp866 < 0x80) return cp866;
  if (charset == Charset::kUtf8) return 0;
  return MappingOf(charset).fromCp866[cp866 - 0x80];
}

char Cp866AsciiSubstitute(std::uint8_t cp866) {
  return cp866 < 0x80 ? static_cast<char>(cp866) : kAsciiSubstitutes[cp866 - 0x80];
}

int EightBitToCp866(Charset charset, std::uint8_t byte) {
  if (byte < 0x80) return byte;
  if (charset == Charset::kUtf8) return kNoCp866;
  return MappingOf(charset).toCp866[byte - 0x80];
}

std::string Cp866ToCharset(std::string_view cp866, Charset charset) {
  if (charset == Charset::kUtf8) return Cp866ToUtf8(cp866);
  if (charset == Charset::kCp866) return std::string(cp866);
  std::string out(cp866);
  for (char& c : out) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) continue;
    const int mapped = Cp866ToEightBit(charset, byte);
    c = mapped != 0 ? static_cast<char>(mapped) : Cp866AsciiSubstitute(byte);
  }
  return out;
}

std::string CharsetToCp866(std::string_view text, Charset charset, char replacement) {
  if (charset == Charset::kUtf8) return Utf8ToCp866(text, replacement);
  std::string out(text);
  for (char& c : out) {
    const int mapped = EightBitToCp866(charset, static_cast<std::uint8_t>(c));
    c = mapped == kNoCp866 ? replacement : static_cast<char>(mapped);
  }
  return out;
}
