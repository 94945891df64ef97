// Code page 866 against glibc's own table, its UTF-8 both ways, and the
// compile-time program texts.
#include "platform/console/cp866.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

static_assert(Cp866Literal("Поиск").View() == "\x8F\xAE\xA8\xE1\xAA");
static_assert(Cp866Literal("Ёё№ A,B").View() == "\xF0\xF1\xFC A,B");
static_assert(Cp866Literal("").View().empty());
static_assert(UnicodeToCp866(U'я') == 0xEF && UnicodeToCp866(U'€') == kNoCp866);

TEST(Cp866, EveryByteMatchesTheSystemsTable) {
  iconv_t cd = iconv_open("UTF-8", "CP866");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP866 in this C library";
  for (int c = 0; c < 256; ++c) {
    char in[1] = {static_cast<char>(c)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << c;
    EXPECT_EQ(Cp866ToUtf8(std::string(1, static_cast<char>(c))),
              std::string(out, sizeof out - outLeft))
        << "byte " << c;
  }
  iconv_close(cd);
}

TEST(Cp866, AllBytesSurviveTheWayThroughUtf8) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = Cp866ToUtf8(all);
  EXPECT_EQ(Utf8ToCp866(utf8), all);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(UnicodeToCp866(Cp866ToUnicode(static_cast<std::uint8_t>(c))), c);
  }
}

TEST(Cp866, WhatTheCodePageLacksOrBadUtf8BecomesTheReplacement) {
  struct Case {
    const char* utf8;
    const char* cp866;
  };
  const Case cases[] = {
      {"a€b", "a?b"},  // no such character
      {"\xD0", "?"},   // cut short
      {"\xD0"
       "a",
       "?a"},                        // a lead byte without its continuation
      {"\xC0\xAF", "??"},            // overlong
      {"\xED\xA0\x80", "???"},       // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
      {"\x80z", "?z"},               // a lone continuation byte
      {"😀", "?"},                    // four bytes, one character
      {"Ж\r\n", "\x86\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp866(c.utf8), c.cp866) << c.utf8;
}

}  // namespace
