#include "platform/display/module_dir.h"

#include <unistd.h>

#include <climits>

// The install rules give the module directory relative to the program's;
// a build without them keeps modules beside the program.
#ifndef QUORVAN_MODULE_RELATIVE_DIR
#define QUORVAN_MODULE_RELATIVE_DIR "."
#endif

std::string ProgramDirectory() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

std::string ModulePath(std::string_view programDirectory, std::string_view modulesRelative,
                       std::string_view name) {
  if (programDirectory.empty()) return "";
  std::string installed(programDirectory);
  if (!installed.ends_with('/')) installed += '/';
  const std::string beside = installed + std::string(name);
  // The program's directory is the real one (the kernel resolved its links),
  // so a leading ".." is its parent: dropped here, for a path that reads well
  // in a message.
  while (modulesRelative.starts_with("../") && installed.size() > 1) {
    installed.erase(installed.rfind('/', installed.size() - 2) + 1);
    modulesRelative.remove_prefix(3);
  }
  if (!modulesRelative.empty() && modulesRelative != ".") {
    installed += modulesRelative;
    if (!installed.ends_with('/')) installed += '/';
  }
  installed += name;
  if (access(installed.c_str(), F_OK) == 0 || access(beside.c_str(), F_OK) != 0) return installed;
  return beside;
}

std::string ModulePath(std::string_view name) {
  return ModulePath(ProgramDirectory(), QUORVAN_MODULE_RELATIVE_DIR, name);
}
