// UTF-8 to code page 866 by Windows' own converter (not the program's).
#include <windows.h>

#include "tests/support/texts.h"

std::string Cp866(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size));
  std::string out(wide.size(), '\0');
  out.resize(WideCharToMultiByte(866, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                 static_cast<int>(out.size()), nullptr, nullptr));
  return out;
}
