#include "platform/win32/win32_error_codes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "util/errors.h"

namespace tarvik {
namespace {

TEST(Win32ErrorCodes, MapToThePlayersCodes) {
  struct Case {
    DWORD error;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, 2, "File not found"},
      {ERROR_PATH_NOT_FOUND, 2, "File not found"},
      {ERROR_INVALID_DRIVE, 2, "File not found"},
      {ERROR_INVALID_NAME, 3, "Invalid filename"},
      {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
      {ERROR_ACCESS_DENIED, 5, "File access denied"},
      {ERROR_SHARING_VIOLATION, 5, "File access denied"},
      {ERROR_LOCK_VIOLATION, 5, "File access denied"},
      {ERROR_DISK_FULL, 101, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
      {ERROR_HANDLE_EOF, 100, "Read beyond end of file"},
      {ERROR_CRC, 23, "I/O error 23"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IoCodeFromWin32(c.error), c.code) << c.error;
    EXPECT_EQ(IoErrorText(IoCodeFromWin32(c.error)), c.text) << c.error;
  }
}

TEST(Win32ErrorCodes, ThrowNamesTheFile) {
  try {
    ThrowIoWin32(ERROR_SHARING_VIOLATION, "FrontEnd2\\FrontEnd.ds");
    FAIL();
  } catch (const InOutError& e) {
    EXPECT_EQ(e.Code(), kFileAccessDenied);
    EXPECT_EQ(e.Path(), "FrontEnd2\\FrontEnd.ds");
  }
}

}  // namespace
}  // namespace tarvik
