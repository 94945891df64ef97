// Whether a screenshot's path can take the picture, on a POSIX system.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/errno_words.h"
#include "platform/screen/screenshot.h"

bool ScreenshotPathUsable(const std::string& path, std::string& why) {
  const std::string::size_type slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : path.substr(0, slash);
  std::string probe = (directory == "/" ? "" : directory) + "/.quorvan-check-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) {
    why = "cannot create a file in " + directory + ": " + ErrnoWords(errno);
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  struct stat standing;
  if (lstat(path.c_str(), &standing) != 0) {
    // Only a name not taken yet is fine; a name too long for the file
    // system would fail only at the rename, after the whole run.
    if (errno == ENOENT) return true;
    why = ErrnoWords(errno);
    return false;
  }
  if (!S_ISREG(standing.st_mode) && !S_ISLNK(standing.st_mode)) {
    why = S_ISDIR(standing.st_mode) ? "it is a directory" : "it is not a regular file";
    return false;
  }
  return true;
}
