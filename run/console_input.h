// The console as a text input stream for ReadReal and SkipLine.
//
// Each typed line reaches the reader with CR LF at its end.  When the
// console fails (Ctrl-Break, an I/O error) or the input ends, the stream
// reports its end; Status() then says why, and the statement's check turns a
// failure into the stop.
#pragma once

#include <string_view>

#include "numeric/read_real.h"

class ConsoleInput final : public CharStream {
 public:
  int Peek() override;
  void Take() override;
  // 0, or the I/O result of the console read that failed.
  int Status() const { return status_; }
  // The word that ends where reading stands: after a malformed number, the
  // answer as typed (code page 866).
  std::string_view LastWord() const;
  // Forgets the line and the end of input, for a new run in the same process.
  void Reset() { *this = ConsoleInput(); }

 private:
  bool Fill();

  char line_[130];    // the current line and its CR LF
  int length_ = 0;    // characters in line_
  int position_ = 0;  // next character to read
  bool ended_ = false;
  int status_ = 0;
};

// The one console input of the run.
ConsoleInput& Input();
