#include "dataset/locate.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/byte_builder.h"

namespace tarvik {
namespace {

using testing::Bytes;

// Two tables: the first with a text value and a "Cond" block in front of its second row,
// the second with an opaque value first.
std::vector<std::uint8_t> TwoTables() {
  return Bytes()
      .Header(2)
      .Table(2, 1)                                          // 33
      .Row(2, 1).Int(7).Text("abc")                         // 66: values at 131 and 136
      .Str("Cond").U32(1).U32(2).Str("ab").Raw({0})         // 145
      .Row(1, 2).Float(0x3FC00000)                          // 160: value at 225
      .Table(1, 2)                                          // 230
      .Row(3, 1).Raw({4}).U32(0).Int(1).Int(2)              // 263: values at 328, 333 and 338
      .data();
}

TEST(OffsetOf, FindsTablesRowsAndValuesWhereTheReaderMeetsThem) {
  const std::vector<std::uint8_t> bytes = TwoTables();
  ASSERT_EQ(bytes.size(), 343u);
  struct Case {
    GrammarPlace place;
    std::optional<std::int64_t> offset;
  } cases[] = {
      {{1, 0, 0}, 33},  {{1, 1, 0}, 66},  {{1, 1, 1}, 131}, {{1, 1, 2}, 136},
      {{1, 2, 0}, 160},  // the row block, after the "Cond" block in front of it
      {{1, 2, 1}, 225}, {{2, 0, 0}, 230}, {{2, 1, 0}, 263}, {{2, 1, 1}, 328}, {{2, 1, 3}, 338},
      // places the file does not hold
      {{0, 0, 0}, std::nullopt}, {{3, 0, 0}, std::nullopt}, {{1, 3, 0}, std::nullopt}, {{1, 1, 3}, std::nullopt},
      {{2, 1, 4}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.place.table, c.place.row, c.place.value}));
    EXPECT_EQ(OffsetOf(bytes, c.place), c.offset);
  }
}

// A file that does not read as far as the place has no offset for it, and no error leaves.
TEST(OffsetOf, AFileThatDoesNotReadThatFarHasNone) {
  std::vector<std::uint8_t> cut = TwoTables();
  cut.resize(330);  // within the first value of table 2
  EXPECT_EQ(OffsetOf(cut, {2, 1, 0}), 263);
  EXPECT_EQ(OffsetOf(cut, {2, 1, 3}), std::nullopt);

  std::vector<std::uint8_t> unknownTag = TwoTables();
  unknownTag[328] = 3;
  EXPECT_EQ(OffsetOf(unknownTag, {2, 1, 1}), 328);
  EXPECT_EQ(OffsetOf(unknownTag, {2, 1, 2}), std::nullopt);

  EXPECT_EQ(OffsetOf(std::vector<std::uint8_t>(10, 0), {1, 0, 0}), std::nullopt);
}

}  // namespace
}  // namespace tarvik
