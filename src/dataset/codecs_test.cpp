#include "dataset/codecs.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(CodecsTest, IntRoundTrip) {
  for (std::int32_t x : {0, 1, -1, 258, INT32_MIN, INT32_MAX}) {
    std::string b = IntToBytes4(x);
    EXPECT_EQ(Bytes4ToInt(reinterpret_cast<const std::uint8_t*>(b.data())), x);
  }
}

}  // namespace
}  // namespace tarvik
