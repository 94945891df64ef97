// The terminal's character sets against glibc's own tables: every byte of
// each set, the Russian letters in all of them, what becomes of code page
// 866's box drawing where a set lacks it, the names, and the locale's set.
#include "platform/console/code_pages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdint>
#include <string>

#include "platform/console/cp866.h"
#include "tests/support/iconv_text.h"

namespace {

struct EightBitSet {
  Charset charset;
  const char* iconvName;
};
constexpr EightBitSet kEightBitSets[] = {
    {Charset::kKoi8R, "KOI8-R"}, {Charset::kKoi8U, "KOI8-U"},         {Charset::kCp1251, "CP1251"},
    {Charset::kCp866, "CP866"},  {Charset::kIso8859_5, "ISO-8859-5"},
};

std::string Utf8Of(char32_t code) {
  std::string out;
  AppendUtf8(out, code);
  return out;
}

TEST(CodePages, EveryByteMatchesTheSystemsTable) {
  for (const EightBitSet& set : kEightBitSets) {
    if (Iconv("UTF-8", set.iconvName, "a").empty()) {
      ADD_FAILURE() << "the C library has no " << set.iconvName;
      continue;
    }
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string system =
          Iconv("UTF-8", set.iconvName, std::string(1, static_cast<char>(b)));
      std::size_t pos = 0;
      char32_t expected = system.empty() ? 0 : NextUtf8(system, pos);
      if (expected < 0xA0) expected = 0;  // C1 controls are no characters to show
      EXPECT_EQ(EightBitToUnicode(set.charset, static_cast<std::uint8_t>(b)), expected)
          << set.iconvName << " byte " << std::hex << b;
    }
  }
}

// Every character the two sets share goes both ways; a byte whose
// character code page 866 lacks reads as '?', and is never written.
TEST(CodePages, EveryCharacterBothSetsHaveRoundTrips) {
  for (const EightBitSet& set : kEightBitSets) {
    for (int b = 0x80; b < 0x100; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      const char32_t code = EightBitToUnicode(set.charset, byte);
      const int inCp866 = code == 0 ? kNoCp866 : UnicodeToCp866(code);
      const std::string read = CharsetToCp866(std::string(1, static_cast<char>(b)), set.charset);
      if (inCp866 == kNoCp866) {
        EXPECT_EQ(read, "?") << set.iconvName << " byte " << std::hex << b;
        continue;
      }
      EXPECT_EQ(read, std::string(1, static_cast<char>(inCp866)))
          << set.iconvName << " byte " << std::hex << b;
      EXPECT_EQ(Cp866ToCharset(read, set.charset), std::string(1, static_cast<char>(b)))
          << set.iconvName << " byte " << std::hex << b;
    }
    // And from code page 866's side: a character is written as the set's
    // own byte for it whenever the set has it.
    for (int c = 0x80; c < 0x100; ++c) {
      const std::string system =
          Iconv(set.iconvName, "UTF-8", Utf8Of(Cp866ToUnicode(static_cast<std::uint8_t>(c))));
      const std::string written = Cp866ToCharset(std::string(1, static_cast<char>(c)), set.charset);
      if (!system.empty()) {
        EXPECT_EQ(written, system) << set.iconvName << " from code page 866 " << std::hex << c;
      } else {
        EXPECT_EQ(written, std::string(1, Cp866AsciiSubstitute(static_cast<std::uint8_t>(c))))
            << set.iconvName << " from code page 866 " << std::hex << c;
      }
    }
  }
}

TEST(CodePages, TheRussianLettersAreInEverySetBothWays) {
  const std::string letters = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  const std::string cp866 = Utf8ToCp866(letters);
  ASSERT_EQ(cp866.size(), 66u);
  EXPECT_EQ(Cp866ToCharset(cp866, Charset::kUtf8), letters);
  EXPECT_EQ(CharsetToCp866(letters, Charset::kUtf8), cp866);
  for (const EightBitSet& set : kEightBitSets) {
    const std::string system = Iconv(set.iconvName, "UTF-8", letters);
    ASSERT_EQ(system.size(), 66u) << set.iconvName;
    EXPECT_EQ(Cp866ToCharset(cp866, set.charset), system) << set.iconvName;
    EXPECT_EQ(CharsetToCp866(system, set.charset), cp866) << set.iconvName;
  }
}

// Shown as each terminal shows it: the set's own symbol where it has one,
// else an ASCII substitute of one cell, so that a frame keeps its shape.
TEST(CodePages, WhatASetLacksBecomesAnAsciiSubstituteOfOneCell) {
  const std::string drawn = "┌─┐│└┘╔═╗║╚╝╟╫╓░▒▓█▄▌▐▀ЄїЎ°∙·√№¤■";
  struct Case {
    EightBitSet set;
    const char* shown;
  } cases[] = {
      {kEightBitSets[0], "┌─┐│└┘╔═╗║╚╝╟╫╓░▒▓█▄▌▐▀EiU°∙·√N*■"},
      {kEightBitSets[1], "┌─┐│└┘╔═╗║╚╝╟++░▒▓█▄▌▐▀ЄїU°∙·√N*■"},
      {kEightBitSets[2], "+-+|+++=+|+++++########ЄїЎ°.·v№¤#"},
      {kEightBitSets[3], "┌─┐│└┘╔═╗║╚╝╟╫╓░▒▓█▄▌▐▀ЄїЎ°∙·√№¤■"},
      {kEightBitSets[4], "+-+|+++=+|+++++########ЄїЎo..v№*#"},
  };
  const std::string cp866 = Utf8ToCp866(drawn);
  ASSERT_EQ(cp866.find('?'), std::string::npos);
  for (const Case& c : cases) {
    const std::string expected = Iconv(c.set.iconvName, "UTF-8", c.shown);
    ASSERT_FALSE(expected.empty()) << c.set.iconvName;
    const std::string written = Cp866ToCharset(cp866, c.set.charset);
    EXPECT_EQ(written.size(), cp866.size()) << c.set.iconvName;
    EXPECT_EQ(written, expected) << c.set.iconvName << ": "
                                 << Iconv("UTF-8", c.set.iconvName, written);
  }
  EXPECT_EQ(Cp866ToCharset(cp866, Charset::kUtf8), drawn);
}

TEST(CodePages, NamesAsSettingsAndLocalesGiveThem) {
  struct Case {
    const char* name;
    bool known;
    Charset charset;
  } cases[] = {
      {"utf-8", true, Charset::kUtf8},
      {"UTF-8", true, Charset::kUtf8},
      {"utf8", true, Charset::kUtf8},
      {"koi8-r", true, Charset::kKoi8R},
      {"KOI8-R", true, Charset::kKoi8R},
      {"koi8r", true, Charset::kKoi8R},
      {"KOI8-U", true, Charset::kKoi8U},
      {"cp1251", true, Charset::kCp1251},
      {"CP1251", true, Charset::kCp1251},
      {"WINDOWS-1251", true, Charset::kCp1251},
      {"cp866", true, Charset::kCp866},
      {"IBM866", true, Charset::kCp866},
      {"iso-8859-5", true, Charset::kIso8859_5},
      {"ISO8859-5", true, Charset::kIso8859_5},
      {"iso_8859_5", true, Charset::kIso8859_5},
      {"", false, Charset::kUtf8},
      {"ANSI_X3.4-1968", false, Charset::kUtf8},
      {"ISO-8859-1", false, Charset::kUtf8},
      {"koi8", false, Charset::kUtf8},
      {"utf-16", false, Charset::kUtf8},
      {"cp12510", false, Charset::kUtf8},
  };
  for (const Case& c : cases) {
    Charset charset = Charset::kIso8859_5;
    const bool known = CharsetNamed(c.name, charset);
    EXPECT_EQ(known, c.known) << c.name;
    if (known) {
      EXPECT_EQ(charset, c.charset) << c.name;
    }
  }
  for (const CharsetChoice& choice : CharsetChoices()) {
    Charset charset = Charset::kUtf8;
    EXPECT_TRUE(CharsetNamed(choice.name, charset) && charset == choice.charset) << choice.name;
  }
}

void SetVariable(const char* name, const char* value) {
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
}

// Locales this machine has (C, C.UTF-8) by their codeset; others by the
// codeset their name gives.  The process's own locale stays C.
TEST(CodePages, TheLocalesSetAndTheProcessLocaleLeftAlone) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    bool cyrillic;
    Charset charset;
  } cases[] = {
      {nullptr, nullptr, nullptr, false, Charset::kUtf8},
      {"C", nullptr, "ru_RU.KOI8-R", false, Charset::kUtf8},
      {"POSIX", nullptr, nullptr, false, Charset::kUtf8},
      {"C.UTF-8", nullptr, nullptr, true, Charset::kUtf8},
      {nullptr, nullptr, "C.UTF-8", true, Charset::kUtf8},
      {"zz_ZZ.KOI8-R", nullptr, nullptr, true, Charset::kKoi8R},
      {nullptr, "zz_ZZ.cp1251@modifier", "C.UTF-8", true, Charset::kCp1251},
      {nullptr, nullptr, "zz_ZZ.IBM866", true, Charset::kCp866},
      {"", "zz_ZZ.ISO-8859-5", nullptr, true, Charset::kIso8859_5},
      {"zz_ZZ.ISO-8859-1", nullptr, nullptr, false, Charset::kUtf8},
      {"zz_ZZ", nullptr, nullptr, false, Charset::kUtf8},
  };
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before != nullptr ? before : "";
  for (const Case& c : cases) {
    SetVariable("LC_ALL", c.all);
    SetVariable("LC_CTYPE", c.ctype);
    SetVariable("LANG", c.lang);
    const std::string what = std::string(c.all ? c.all : "-") + " / " + (c.ctype ? c.ctype : "-") +
                             " / " + (c.lang ? c.lang : "-");
    Charset charset = Charset::kUtf8;
    EXPECT_EQ(LocaleCharset(charset), c.cyrillic) << what;
    if (c.cyrillic) {
      EXPECT_EQ(charset, c.charset) << what;
    }
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), saved) << what;
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
}

}  // namespace
