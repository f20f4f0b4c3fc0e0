#include "dataset/writer.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(WriterTest, NoTablesGivesTheHeaderAlone) {
  DataSet ds;
  ds.DSHeader[0] = 0x11;
  EXPECT_EQ(SerializeDS(ds).size(), 33u);
}

}  // namespace
}  // namespace tarvik
