#include "platform/posix/errno_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "util/errors.h"

namespace tarvik {
namespace {

TEST(ErrorsTest, OperatingSystemErrorsBecomeThePlatformTexts) {
  struct Case {
    int err;
    int code;
    const char* text;
  } cases[] = {
      {ENOENT, 2, "File not found"},       {ENOTDIR, 3, "Invalid filename"}, {EMFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},   {EROFS, 5, "File access denied"}, {ENOSPC, 101, "Disk full"},
      {EIO, 1000 + EIO, "I/O error 1005"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IoCodeFromErrno(c.err), c.code) << c.text;
    InOutError e(IoCodeFromErrno(c.err), "x.ds");
    EXPECT_STREQ(e.what(), c.text);
    EXPECT_EQ(e.Path(), "x.ds");
  }
  EXPECT_EQ(IoErrorText(kReadBeyondEnd), "Read beyond end of file");
  EXPECT_EQ(IoErrorText(kInvalidNumericInput), "Invalid numeric input");
}

// Making a new file: an error that means the folder refused it, or is not there, names the
// folder as the cause; any other stays the file's own.
TEST(ErrorsTest, AFolderThatRefusesANewFileIsNamedAsTheCause) {
  struct Case {
    int err;
    const char* text;
    const char* hint;  // "" for an error that is the file's own
  } cases[] = {
      {EACCES, "File access denied", "the folder \"g/FrontEnd2\" does not let this user create files in it"},
      {EPERM, "File access denied", "the folder \"g/FrontEnd2\" does not let this user create files in it"},
      {EROFS, "File access denied", "the folder \"g/FrontEnd2\" is on a read-only disk"},
      {ENOENT, "File not found", "the folder \"g/FrontEnd2\" is not there"},
      {ENOSPC, "Disk full", ""},
      {EIO, "I/O error 1005", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ThrowCreateErrno(c.err, "g\\FrontEnd2\\FrontEnd.ds", "g\\FrontEnd2");
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.Path(), "g\\FrontEnd2\\FrontEnd.ds");
      EXPECT_EQ(e.Hint(), c.hint);
      EXPECT_EQ(e.Folder(), *c.hint ? "g\\FrontEnd2" : "");
    }
  }
}

}  // namespace
}  // namespace tarvik
