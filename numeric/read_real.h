// Reading numbers from typed text.
//
// ReadReal skips blanks and line ends, takes the next run of at most 64
// characters above the blank and reads it as one real:
//   [+|-] digits [. digits] [(E|e) [+|-] (digits | $hexdigits)]
// "5", "5.", ".5", "." and "1e$A" are numbers; "1,5", "+", "1e" are not.
// SkipLine then drops the rest of the line, its CR and one LF after it.
//
//   StringStream in("0.001 abc\r\n");
//   extended v;
//   int rc = ReadReal(in, v);   // rc == 0, v == 0.001
//   SkipLine(in);               // the blank, "abc" and the line end are gone
#pragma once

#include <string_view>

#include "numeric/extended.h"

// A source of characters.  Peek may wait for more input (a console line);
// it returns the next character (0-255) without taking it, or kEndOfStream.
class CharStream {
 public:
  static constexpr int kEndOfStream = -1;
  virtual int Peek() = 0;
  virtual void Take() = 0;  // drops the character Peek returned

 protected:
  ~CharStream() = default;
};

// A stream over a fixed text, for tests and tools.
class StringStream final : public CharStream {
 public:
  explicit StringStream(std::string_view text) : text_(text) {}
  int Peek() override {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEndOfStream;
  }
  void Take() override {
    if (pos_ < text_.size()) ++pos_;
  }
  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Returns 0 and the value, or 106 (malformed number) and 0.0.  An empty
// token (input ended, or Ctrl-Z, code 26, which stays in the stream) gives
// 0.0 and 0.  Runs with traps off: the caller's flags stay as they were.
int ReadReal(CharStream& in, extended& value);

// Drops characters up to and including the next CR, and one LF right after
// it.  Code 26 stops the dropping and stays in the stream.
void SkipLine(CharStream& in);
