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

}  // namespace
}  // namespace tarvik
