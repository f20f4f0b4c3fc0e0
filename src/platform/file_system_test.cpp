/*
 * Checks that a new PosixFileSystem has a working directory before anyone sets one.
 */
#include "platform/posix_file_system.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(FileSystemTest, StartsInTheWorkingDirectory) {
  PosixFileSystem fs;
  EXPECT_FALSE(fs.GetCurrentDir().empty());
}

}  // namespace
}  // namespace tarvik
