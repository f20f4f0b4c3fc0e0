/*
 * Feeds Win32 error constants straight to the mapping and to the two functions that throw its
 * result, so no real file has to fail. Expected codes and texts are mostly written out as
 * literals, which makes a changed constant or wording show up here as well.
 */
#include "platform/win32/win32_error_codes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "util/errors.h"

namespace tarvik {
namespace {

// Each row checks two steps, error to code and code to text. ERROR_CRC stands for the errors the
// switch does not list: 23 passes through its default unchanged and reads "I/O error 23".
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
    // Reached only when nothing was thrown, which would otherwise pass unnoticed.
    FAIL();
  } catch (const InOutError& e) {
    EXPECT_EQ(e.Code(), kFileAccessDenied);
    EXPECT_EQ(e.Path(), "FrontEnd2\\FrontEnd.ds");
  }
}

// Making a new file: the errors that mean the folder refused it, or is not there, name the
// folder as the cause; others stay the file's own.
TEST(Win32ErrorCodes, AFolderThatRefusesANewFileIsNamedAsTheCause) {
  struct Case {
    DWORD error;
    const char* text;
    const char* hint;  // "" for an error that is the file's own
  } cases[] = {
      {ERROR_ACCESS_DENIED, "File access denied", "the folder \"G\\FrontEnd2\" does not let this user create files in it"},
      {ERROR_WRITE_PROTECT, "File access denied", "the folder \"G\\FrontEnd2\" is on a read-only disk"},
      {ERROR_PATH_NOT_FOUND, "File not found", "the folder \"G\\FrontEnd2\" is not there"},
      {ERROR_DISK_FULL, "Disk full", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ThrowCreateWin32(c.error, "G\\FrontEnd2\\FrontEnd.ds", "G\\FrontEnd2");
      FAIL();
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.Path(), "G\\FrontEnd2\\FrontEnd.ds");
      // The hint tells apart the first two rows, whose text is the same.
      EXPECT_EQ(e.Hint(), c.hint);
      // The first character of hint decides: it is zero for "", so the ERROR_DISK_FULL row expects
      // no folder, and the other three expect the one passed in.
      EXPECT_EQ(e.Folder(), *c.hint ? "G\\FrontEnd2" : "");
    }
  }
}

}  // namespace
}  // namespace tarvik
