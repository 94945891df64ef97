/*
 * Checks that ReadReal turns the next token of a stream into an extended value and a return code,
 * and that SkipLine drops input through a line end. One table pins accepted spellings and another
 * malformed ones; single tests cover the edges of the range, the token length and empty input.
 * Besides the code and the value, the tests look at what the stream still holds, since the next
 * read starts there. LineStream feeds text in chunks, so that reads meet the seams between typed
 * lines.
 */
#include "numeric/read_real.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "numeric/float_check.h"
#include "numeric_test_support.h"

namespace {

struct ValueCase {
  std::vector<std::string> tokens;
  extended value;
};

class ReadRealValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ReadRealValueTest, ReadsTheNumber) {
  for (const std::string& token : GetParam().tokens) {
    StringStream in(token);
    // No row expects -1, so a ReadReal that returned 0 without storing a value would fail below.
    extended value = -1;
    EXPECT_EQ(ReadReal(in, value), 0) << token;
    EXPECT_EQ(value, GetParam().value) << token;
    EXPECT_EQ(in.Rest(), "") << token;
  }
}

// The exponent may be hexadecimal after a $, so 1e$A is 1e10 and 1e-$3 is 0.001. The last token
// stands for 1e-4969, less than half the smallest denormal.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadRealValueTest,
    testing::Values(ValueCase{{"5", "5.", "+5", "5E0", "50e-1", "0.5e1", "+5.000", "5e+0"}, 5.0L},
                    ValueCase{{".5", "+.5", "5e-1"}, 0.5L},
                    ValueCase{{".", "0", "+0", "0e4998", ".e1"}, 0.0L},
                    ValueCase{{"-0.001", "-1e-3", "-1E-03", "-.001", "-0.0010"}, -0.001L},
                    ValueCase{{"0.001", "1e-3", ".001", "0.0010", "1e-$3"}, 0.001L},
                    ValueCase{{"1e$A", "1e$a", "1E+$0A", "10000000000"}, 1e10L},
                    ValueCase{{"1e-$A"}, 1e-10L},
                    ValueCase{{"1234567890123456789"}, 1234567890123456789.0L},
                    ValueCase{{"0.618034"}, 0.618034L}, ValueCase{{"-1234.5"}, -1234.5L},
                    // Far below the range: zero, and still no error.
                    ValueCase{{"1e-4998", "0.000000001e-4960"}, 0.0L}));

// Minus zero compares equal to 0, so the sign bit has to be read to see that the minus was kept.
TEST(ReadRealTest, MinusZeroIsNegative) {
  EXPECT_TRUE(SignBit(Typed("-0")));
  EXPECT_TRUE(SignBit(Typed("-.")));
  EXPECT_FALSE(SignBit(Typed("0")));
}

TEST(ReadRealTest, NearTheTopOfTheRange) {
  const extended x = Typed("1e4932");
  // Doubles next to 1 are about 1e-16 away, so this tolerance wants the ratio to be exactly 1 once
  // narrowed to double.
  EXPECT_NEAR(static_cast<double>(x / 1e4932L), 1.0, 1e-17);
  EXPECT_NEAR(static_cast<double>(Typed("-11.8973e4931") / kLargest), -1.0, 1e-5);
}

TEST(ReadRealTest, DenormalIsNoError) {
  const extended x = Typed("1e-4950");
  EXPECT_GT(x, 0);
  EXPECT_LT(x, kSmallestNormal);
  // 1e-4950 is about 27 times 2^-16445, the smallest denormal, so only some five bits are left and
  // one unit of error is allowed.
  EXPECT_NEAR(static_cast<double>(x / kSmallestDenormal),
              static_cast<double>(1e-4950L / 0x1p-16445L), 1);
}

class ReadRealMalformedTest : public testing::TestWithParam<std::string> {};

TEST_P(ReadRealMalformedTest, GivesZeroAnd106) {
  const std::string text = GetParam() + " next";
  StringStream in(text);
  extended value = -1;
  EXPECT_EQ(ReadReal(in, value), kMalformedNumber);
  EXPECT_EQ(value, 0.0L);
  // A minus in a malformed token must not survive: -1e4933 gives plain 0, not -0.
  EXPECT_FALSE(SignBit(value));
  EXPECT_EQ(in.Rest(), " next");  // the whole token is taken
}

// The exponent has limits of its own: 1e-4999 is refused though 1e-4998 reads as 0. Exponents too
// large for 32 bits must be refused too, not wrap to a small one.
INSTANTIATE_TEST_SUITE_P(Tokens, ReadRealMalformedTest,
                         testing::Values("1,5", "1.5.2", "abc", "+", "-", "1e", "1e+", "1e4999",
                                         "1e4933", "0x10", "--5", "5-", "e5", "1e$", "1e$G",
                                         "1e-4999", "1e99999999999", "1e-99999999999",
                                         "1e$FFFFFFFFFF", "5e1.0", "-1e4933", "1.0ee1"));

TEST(ReadRealTest, OverflowLeavesTheCallersFlags) {
  ClearFloatFlags();
  StringStream in("1e4933");
  extended value;
  EXPECT_EQ(ReadReal(in, value), kMalformedNumber);
  // Any flag fails this, inexact as well as overflow.
  EXPECT_EQ(RaisedFlags(), 0);
}

TEST(ReadRealTest, TokenEndsAfterSixtyFourCharacters) {
  const std::string first(64, '1');
  const std::string text = first + "22 3";
  StringStream in(text);
  extended value = 0;
  ASSERT_EQ(ReadReal(in, value), 0);
  // Past 19 digits the gathering rounds at every step: close, not exact.
  EXPECT_NEAR(static_cast<double>(value / std::strtold(first.c_str(), nullptr)), 1.0, 1e-17);
  EXPECT_EQ(in.Rest(), "22 3");
  // The second read starts at the 65th character, so the rest of the same run of digits becomes a
  // number of its own, 22.
  ASSERT_EQ(ReadReal(in, value), 0);
  EXPECT_EQ(value, 22);
}

TEST(ReadRealTest, EmptyTokenGivesZeroWithoutError) {
  for (std::string text : {"", "   ", " \r\n\t ", "\x1a", "  \x1a 5", "\r\n\x1a"}) {
    StringStream in(text);
    extended value = -1;
    EXPECT_EQ(ReadReal(in, value), 0);
    EXPECT_EQ(value, 0.0L);
    // A rest that is not empty has to begin with Ctrl-Z, so leading blanks and line ends must have
    // been taken.
    if (!in.Rest().empty()) {
      EXPECT_EQ(in.Rest()[0], '\x1a');  // Ctrl-Z stays
    }
  }
}

TEST(ReadRealTest, ControlCharactersEndTheToken) {
  StringStream in("\t 5\x1a");
  extended value = 0;
  EXPECT_EQ(ReadReal(in, value), 0);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(in.Rest(), "\x1a");
}

// A console-like source: each chunk is one typed line, handed out only when
// the one before is used up.
class LineStream final : public CharStream {
 public:
  explicit LineStream(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  // Moves past used-up and empty lines before looking; at the end it keeps giving kEndOfStream.
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  int Peek() override {
    while (line_ < lines_.size() && pos_ == lines_[line_].size()) {
      ++line_;
      pos_ = 0;
    }
    return line_ < lines_.size() ? static_cast<unsigned char>(lines_[line_][pos_]) : kEndOfStream;
  }
  void Take() override {
    // Peek first moves to a line with a character left; without it pos_ could run past the end of
    // a used-up line.
    if (Peek() != kEndOfStream) ++pos_;
  }
  // Drains the stream, so it comes last in a test.
  std::string Rest() {
    std::string rest;
    while (Peek() != kEndOfStream) {
      rest += static_cast<char>(Peek());
      Take();
    }
    return rest;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t line_ = 0;
  std::size_t pos_ = 0;
};

TEST(ReadRealTest, AnswerLinesAsTheDialogReadsThem) {
  {
    LineStream in({"0.001 abc\r\n", "1 10\r\n"});
    extended eps = 0, a = 0, b = 0;
    EXPECT_EQ(ReadReal(in, eps), 0);
    // Without this the next ReadReal would meet abc and return kMalformedNumber.
    SkipLine(in);
    EXPECT_EQ(eps, 0.001L);
    EXPECT_EQ(ReadReal(in, a), 0);
    EXPECT_EQ(ReadReal(in, b), 0);
    SkipLine(in);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(in.Rest(), "");
  }
  {
    // Blank lines answer nothing; A and B may stand on two lines.
    LineStream in({"   \r\n", "\r\n", "1\r\n", "10 more\r\n", "next\r\n"});
    extended a = 0, b = 0;
    EXPECT_EQ(ReadReal(in, a), 0);
    // The line end after 1 is only white space before the next number, so no SkipLine is needed
    // between the two reads.
    EXPECT_EQ(ReadReal(in, b), 0);
    SkipLine(in);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(in.Rest(), "next\r\n");
  }
}

struct SkipCase {
  std::vector<std::string> lines;
  std::string rest;
};

class SkipLineTest : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipLineTest, DropsThroughTheLineEnd) {
  LineStream in(GetParam().lines);
  SkipLine(in);
  EXPECT_EQ(in.Rest(), GetParam().rest);
}

// The row split after its CR makes SkipLine look into the next chunk before it can tell whether an
// LF belongs to the line end.
INSTANTIATE_TEST_SUITE_P(
    Lines, SkipLineTest,
    testing::Values(SkipCase{{" abc\r\nnext"}, "next"},
                    SkipCase{{"\r\n\r\n"}, "\r\n"},         // one line end only
                    SkipCase{{"abc\r", "\nnext"}, "next"},  // the LF comes with the next input
                    SkipCase{{"abc\r\r\n"}, "\r\n"},        // only an LF right after the CR
                    SkipCase{{"abc\n\rnext"}, "next"},      // a lone LF is just a character
                    SkipCase{{"ab\x1a\r\n"}, "\x1a\r\n"},   // Ctrl-Z stops and stays
                    SkipCase{{"abc"}, ""},                  // the input ends
                    SkipCase{{"\x1a"}, "\x1a"}));

}  // namespace
