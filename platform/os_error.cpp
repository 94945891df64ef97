#include "platform/os_error.h"

#include <cerrno>

// errno                                  code
// ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP   3    path not found
// EMFILE, ENFILE                         4    too many open files
// EACCES, EPERM, EISDIR, ETXTBSY         5    access denied
// 0 (short write), ENOSPC, EFBIG, EDQUOT,
//   EPIPE (the reader went away)         101  fewer bytes taken than written
// EROFS                                  150  write-protected disk
// ENXIO, ENODEV, ENOMEDIUM               152  drive not ready
// EIO and everything else                162  general failure of the device
int RunErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return 5;
    case 0:
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
    case EPIPE:
      return 101;
    case EROFS:
      return 150;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;
    default:
      return 162;
  }
}
