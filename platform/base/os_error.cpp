#include "platform/base/os_error.h"

#include <cerrno>

#include "numeric/run_error.h"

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
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return kAccessDenied;
    case 0:
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT  // not every C library has the quota and medium errors (MinGW)
    case EDQUOT:
#endif
    case EPIPE:
      return kDiskFull;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return kDeviceNotReady;
    default:
      return kDeviceError;
  }
}
