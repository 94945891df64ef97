// Text in another character set by the C library's converter, a reference
// that does not share the program's own tables; empty when it cannot
// convert all of it.
//
//   Iconv("KOI8-R", "Ёжик")              // from UTF-8
//   Iconv("UTF-8", "CP866", cp866Text)
#pragma once

#include <string>

std::string Iconv(const char* to, const char* from, const std::string& text);
inline std::string Iconv(const char* to, const std::string& utf8) {
  return Iconv(to, "UTF-8", utf8);
}
