#include "dataset/reader.h"

#include <gtest/gtest.h>

#include "dataset/test_bytes.h"

namespace tarvik {
namespace {

using testing::Bytes;

TEST(ReaderTest, LoadsTheSmallestFileWithOneValue) {
  Bytes file;
  file.Header(1).Table(1, 5).Row(1, 7).Raw({1, 0x2A, 0, 0, 0});
  ASSERT_EQ(file.size(), 136u);

  DataSet ds;
  EarlyStop stop = ParseDS(file.data(), ds, "t.ds");
  EXPECT_FALSE(stop.stopped);
  ASSERT_EQ(ds.DSTableCount, 1);
  EXPECT_EQ(ds.DSTables[1].Id, 5);
  EXPECT_EQ(ds.DSTables[1].RowCount, 1);
  EXPECT_EQ(ds.DSRows[1][1].Id, 7);
  ASSERT_EQ(ds.DSRows[1][1].ValueCount, 1);
  EXPECT_EQ(ds.DSValues[1][1][1].Kind, vkInteger);
  EXPECT_EQ(ds.DSValues[1][1][1].IntValue, 42);
}

}  // namespace
}  // namespace tarvik
