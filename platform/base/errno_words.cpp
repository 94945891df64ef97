#include "platform/base/errno_words.h"

#include <cstring>

std::string ErrnoWords(int err) {
  std::string words = std::strerror(err);
  // The C library capitalises its messages as sentences of their own.
  if (words.size() > 1 && words[0] >= 'A' && words[0] <= 'Z' &&
      !(words[1] >= 'A' && words[1] <= 'Z')) {
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  }
  return words;
}
