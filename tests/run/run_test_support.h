// Shared by the run tests: the program's texts in code page 866, converted
// by the C library (independently of the program's own table), and a
// temporary directory for the run log.
#pragma once

#include <iconv.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

inline std::string Cp866(std::string_view utf8) {
  iconv_t cd = iconv_open("CP866", "UTF-8");
  std::string in(utf8), out(utf8.size() * 2, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t fromLeft = in.size(), toLeft = out.size();
  iconv(cd, &from, &fromLeft, &to, &toLeft);
  iconv_close(cd);
  out.resize(out.size() - toLeft);
  return out;
}

inline std::filesystem::path MakeScratchDirectory() {
  char pattern[] = "/tmp/quorvan-test-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}
