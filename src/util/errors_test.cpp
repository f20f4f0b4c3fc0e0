#include "util/errors.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(ErrorsTest, PlatformTexts) {
  EXPECT_EQ(InOutError(IoCodeFromErrno(ENOENT)).what(), std::string("File not found"));
}

}  // namespace
}  // namespace tarvik
