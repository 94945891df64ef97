/*
 * Checks RunErrorFromErrno against a table of errno values and run-time error codes: several
 * causes share one code, and 0, no error recorded, gives 101 just as a full disk does.
 */
#include "platform/base/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(RunErrorFromErrno, OperatingSystemErrorsBecomeRunTimeErrorCodes) {
  struct Case {
    int err, code;
  };
  const Case cases[] = {
      {ENOENT, 3},  {ENOTDIR, 3}, {EMFILE, 4},   {ENFILE, 4},  {EACCES, 5},   {EPERM, 5},
      {EISDIR, 5},  {0, 101},     {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101}, {EPIPE, 101},
      {EROFS, 150}, {ENXIO, 152}, {EIO, 162},    {EBADF, 162}, {EINVAL, 162},
  };
  for (const Case& c : cases) EXPECT_EQ(RunErrorFromErrno(c.err), c.code) << std::strerror(c.err);
}

}  // namespace
