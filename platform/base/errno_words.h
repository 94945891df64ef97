// An errno value in words for a message on standard error, in the middle of
// a sentence: "permission denied", "no such file or directory".
//
//   std::fprintf(stderr, "quorvan: cannot create %s: %s\n", name, ErrnoWords(errno).c_str());
#pragma once

#include <string>

std::string ErrnoWords(int err);
