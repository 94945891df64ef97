// The run log on Windows' own files, and Windows' errors as the run-time
// codes that Linux gives for the same failures.
#include "run/run_log.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "numeric/run_error.h"
#include "platform/base/errno_words.h"
#include "platform/base/os_error.h"
#include "platform/windows/base/windows_error.h"
#include "tests/support/scratch.h"

namespace {

struct ErrorCase {
  DWORD error;
  int code;
};

TEST(WindowsErrorTest, TheSystemsErrorsAreTheRunTimeCodesOfLinux) {
  const ErrorCase cases[] = {
      {ERROR_FILE_NOT_FOUND, kPathNotFound},
      {ERROR_PATH_NOT_FOUND, kPathNotFound},
      {ERROR_INVALID_NAME, kPathNotFound},
      {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, kAccessDenied},
      {ERROR_SHARING_VIOLATION, kAccessDenied},
      {ERROR_DISK_FULL, kDiskFull},
      {ERROR_HANDLE_DISK_FULL, kDiskFull},
      {ERROR_BROKEN_PIPE, kDiskFull},
      {ERROR_PIPE_NOT_CONNECTED, kDiskFull},
      {ERROR_WRITE_PROTECT, kWriteProtected},
      {ERROR_NOT_READY, kDeviceNotReady},
      {ERROR_CRC, kDeviceError},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(RunErrorFromErrno(ErrnoFromWindowsError(c.error)), c.code) << "error " << c.error;
  }
  // The plain words are the C library's, as on Linux.
  EXPECT_EQ(ErrnoWords(ErrnoFromWindowsError(ERROR_ACCESS_DENIED)), "permission denied");
}

class RunLogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.Path().empty());
    ResetRunLog();
  }
  void TearDown() override { ResetRunLog(); }

  std::string Name() const { return scratch_.Log().string(); }

  Scratch scratch_;
};

// Blocks of 128 bytes and the rest at the close, the bytes as given with
// CR LF, and no temporary file left beside the log.
TEST_F(RunLogTest, WritesTheBytesAsGivenAndLeavesOnlyTheLog) {
  const std::string name = Name();
  ASSERT_EQ(RunLogCreate(name.c_str()), 0);
  std::string expected;
  for (int i = 0; i < 20; ++i) {
    const std::string line = "\x8f\xae\xa8\xe1\xaa line " + std::to_string(i);
    ASSERT_EQ(RunLogWriteLine(line), 0);
    expected += line + "\r\n";
  }
  EXPECT_EQ(RunLogClose(), 0);
  EXPECT_EQ(ReadFile(scratch_.Log()), expected);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

// A stop keeps the lines finished before it, under the log's name.
TEST_F(RunLogTest, AStopPutsTheFinishedLinesInPlace) {
  const std::string name = Name();
  ASSERT_EQ(RunLogCreate(name.c_str()), 0);
  ASSERT_EQ(RunLogWriteLine("first"), 0);
  RunLogFlushOnStop();
  EXPECT_EQ(ReadFile(scratch_.Log()), "first\r\n");
}

TEST_F(RunLogTest, ALogThatCannotBeCreatedIsAccessDeniedOrPathNotFound) {
  // A read-only log stands and keeps its bytes.
  WriteFile(scratch_.Log(), "kept", 0444);
  const std::string name = Name();
  EXPECT_EQ(RunLogCreate(name.c_str()), kAccessDenied);
  EXPECT_EQ(RunLogFailure().code, kAccessDenied);
  EXPECT_STREQ(RunLogFailure().action, "create");
  EXPECT_EQ(RunLogWriteLine("more"), kAccessDenied);  // nothing more after a failure
  EXPECT_EQ(ReadFile(scratch_.Log()), "kept");
  ResetRunLog();

  const std::string inDirectory = (scratch_.Path() / "dir.log").string();
  std::filesystem::create_directory(inDirectory);
  EXPECT_EQ(RunLogCreate(inDirectory.c_str()), kAccessDenied);
  ResetRunLog();

  const std::string missing = (scratch_.Path() / "no-such-dir" / "quorvan.log").string();
  EXPECT_EQ(RunLogCreate(missing.c_str()), kPathNotFound);
}

// A device of the log's name is written to as it is.
TEST_F(RunLogTest, TheNullDeviceTakesTheLog) {
  ASSERT_EQ(RunLogCreate("NUL"), 0);
  EXPECT_EQ(RunLogWriteLine(std::string(300, 'x')), 0);
  EXPECT_EQ(RunLogClose(), 0);
}

}  // namespace
