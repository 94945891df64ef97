// Where the program's loadable modules are: a directory fixed relative to the
// program's own file, so an installed tree can be moved as a whole, and the
// program's own directory, where the build tree keeps them.
//
//   std::string path = ModulePath("quorvan-window.so");
#pragma once

#include <string>
#include <string_view>

// The directory of the running program (/proc/self/exe), with its final '/';
// empty when it cannot be read.
std::string ProgramDirectory();

// The module named name: in the installed module directory (modulesRelative,
// taken from the program's directory) when it is there, else beside the
// program.  With neither present, the installed path, so a failed load names
// the place it was looked for.  Empty when the program's directory is unknown.
std::string ModulePath(std::string_view programDirectory, std::string_view modulesRelative,
                       std::string_view name);
std::string ModulePath(std::string_view name);
