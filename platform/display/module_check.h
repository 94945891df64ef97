// Whether a module file is one this program can load at all, checked before
// dlopen: dlopen maps a file's segments without comparing them with its
// size, and touching a page past the end of a cut file is SIGBUS, which no
// one can report.  A module for another machine gets its machine named.
//
//   std::string why;
//   if (!ModuleFileLoadable(path, why)) ...   // why: "... is cut short: ..."
#pragma once

#include <string>

// True for an ELF shared object of the program's own class, byte order and
// machine whose program headers and segments all lie inside the file.  Else
// false, and why says what is wrong, naming the file.
bool ModuleFileLoadable(const std::string& path, std::string& why);
