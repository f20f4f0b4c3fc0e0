#include "util/errors.h"

#include <climits>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(ErrorsTest, CheckedArithmeticRaisesIntegerOverflow) {
  EXPECT_EQ(CheckedAdd(INT32_MAX - 1, 1), INT32_MAX);
  EXPECT_THROW(CheckedAdd(INT32_MAX, 1), IntOverflowError);
  EXPECT_THROW(CheckedMul(65536, 65536), IntOverflowError);
  EXPECT_STREQ(IntOverflowError().what(), "Integer overflow");
  EXPECT_STREQ(RangeError().what(), "Range check error");
}

}  // namespace
}  // namespace tarvik
