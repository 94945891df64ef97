#include "run/console_input.h"

#include "platform/console/console.h"
#include "platform/console/line_editor.h"

bool ConsoleInput::Fill() {
  // The end of input and a failure both last until Reset, so the console is not read again after
  // either.
  if (ended_ || status_ != 0) return false;
  int length = 0;
  bool ended = false;
  int rc = ConsoleReadLine(line_, kMaxLineLength, length, ended);
  if (rc != 0) {
    status_ = rc;
    return false;
  }
  position_ = 0;
  length_ = length;
  if (ended) {
    // A last line without its Enter is still delivered, but gets no CR LF.
    ended_ = true;
  } else {
    line_[length_++] = '\r';
    line_[length_++] = '\n';
  }
  return length_ > 0;
}

int ConsoleInput::Peek() {
  while (position_ >= length_) {
    if (!Fill()) return kEndOfStream;
  }
  return static_cast<unsigned char>(line_[position_]);
}

void ConsoleInput::Take() {
  if (position_ < length_) ++position_;
}

std::string_view ConsoleInput::LastWord() const {
  int from = position_;
  while (from > 0 && static_cast<unsigned char>(line_[from - 1]) > ' ') --from;
  return std::string_view(line_ + from, static_cast<std::size_t>(position_ - from));
}

ConsoleInput& Input() {
  static ConsoleInput input;
  return input;
}
