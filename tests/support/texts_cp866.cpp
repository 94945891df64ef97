#include <iconv.h>

#include "tests/support/texts.h"

std::string Cp866(std::string_view utf8) {
  iconv_t cd = iconv_open("CP866", "UTF-8");
  std::string in(utf8);
  std::string out(in.size() * 2 + 1, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, &from, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}
