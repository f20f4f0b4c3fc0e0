#include "dataset/model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tarvik {
namespace {

TEST(ModelTest, AValueIsSixteenBytesAndKeepsOnlyItsKindsField) {
  EXPECT_EQ(sizeof(TDSValue), 16u);
  EXPECT_LE(sizeof(TDSRow), 24u);
  ModelArena arena;
  TDSValue i = TDSValue::Integer(-7);
  TDSValue f = TDSValue::Float(1.5f);
  TDSValue s = TDSValue::Text("a text longer than eight bytes", arena);
  EXPECT_EQ(i.IntValue(), -7);
  EXPECT_EQ(f.FloatValue(), 1.5f);
  EXPECT_EQ(s.StrValue(), "a text longer than eight bytes");
  // the other fields read as the reader leaves them, and a write to one is not kept
  EXPECT_EQ(i.FloatValue(), 0.0f);
  EXPECT_EQ(i.StrValue(), "");
  EXPECT_EQ(f.IntValue(), 0);
  EXPECT_EQ(s.IntValue(), 0);
  i.SetFloatValue(2.0f);
  i.SetStrValue("x", arena);
  EXPECT_EQ(i, TDSValue::Integer(-7));
  EXPECT_EQ(TDSValue{}.Kind(), vkNone);
}

TEST(ModelTest, ACopySharesItsTextUntilItIsGivenANewOne) {
  ModelArena arena;
  const std::string longText(100, 'q');
  TDSValue original = TDSValue::Text(longText, arena);
  TDSValue copy = original;
  EXPECT_EQ(copy.StrValue().data(), original.StrValue().data());  // the same bytes, kept once
  copy.SetStrValue("changed, and longer than eight", arena);
  EXPECT_EQ(original.StrValue(), longText);
  EXPECT_EQ(copy.StrValue(), "changed, and longer than eight");
  // short texts sit in the value; a value may take its own text cut short
  TDSValue shortText = TDSValue::Text("12345678", arena);
  shortText.SetStrValue(shortText.StrValue().substr(2, 3), arena);
  EXPECT_EQ(shortText.StrValue(), "345");
  // texts with zero bytes keep every byte
  EXPECT_EQ(TDSValue::Text(std::string("a\0b", 3), arena).StrValue(), std::string("a\0b", 3));
}

TEST(ModelTest, ValueListsInTheArenaGrowShrinkAndCopyLikeArrays) {
  DataSet ds;
  ValueList list;
  list.PlaceIn(*ds.Arena, 3);
  EXPECT_EQ(list.Length(), 3);
  for (int v = 0; v < 3; ++v) EXPECT_EQ(list[v], TDSValue{});
  EXPECT_THROW(list[3], RangeError);
  EXPECT_THROW(list[-1], RangeError);
  list[1] = TDSValue::Integer(1);
  list[2] = TDSValue::Text("the second value's text", *ds.Arena);

  ValueList copy = list;
  copy[1] = TDSValue::Integer(99);
  EXPECT_EQ(list[1], TDSValue::Integer(1));  // a copy has values of its own

  list.SetLength(6);  // past the room it was placed in
  EXPECT_EQ(list[1], TDSValue::Integer(1));
  EXPECT_EQ(list[2].StrValue(), "the second value's text");
  EXPECT_EQ(list[5], TDSValue{});
  list[5] = TDSValue::Integer(5);
  list.SetLength(2);
  list.SetLength(6);
  EXPECT_EQ(list[5], TDSValue{});  // dropped and grown again: empty
  EXPECT_THROW(list.SetLength(-1), RangeError);
}

TEST(ModelTest, RowTextsAreKeptTogetherAndSetOneAtATime) {
  ModelArena arena;
  TDSRow row;
  EXPECT_EQ(row.Label(), "");
  row.SetTexts({"label", "", "st", std::string("i\0c", 3), ""}, arena);
  TDSRow copy = row;
  row.SetText(kRowVASC, "sc", arena);
  EXPECT_EQ(row.Label(), "label");
  EXPECT_EQ(row.VASMText(), "");
  EXPECT_EQ(row.VASTText(), "st");
  EXPECT_EQ(row.VAICText(), std::string("i\0c", 3));
  EXPECT_EQ(row.VASCText(), "sc");
  EXPECT_EQ(copy.VASCText(), "");
  EXPECT_FALSE(row == copy);
  copy.SetText(kRowVASC, "sc", arena);
  EXPECT_TRUE(row == copy);
}

TEST(ModelTest, ACopiedDataSetHasValuesOfItsOwn) {
  DataSet ds;
  ds.DSTableCount = 1;
  ds.DSValues.SetLength(2);
  ds.DSValues[1].SetLength(2);
  ds.DSValues[1][1].PlaceIn(*ds.Arena, 2);
  ds.DSValues[1][1][1] = TDSValue::Text("kept in the first set's arena", *ds.Arena);
  DataSet copy = ds;
  ds.DSValues[1][1][1].SetStrValue("changed in the first set only", *ds.Arena);
  ds = DataSet{};  // the first set's values go; the copy's text stays
  EXPECT_EQ(copy.DSValues[1][1][1].StrValue(), "kept in the first set's arena");
}

// Hands out heap blocks and keeps a book of them.
class CountingBlocks final : public BlockSource {
 public:
  char* Allocate(std::size_t size) override {
    char* block = new char[size];
    given[block] = size;
    return block;
  }
  void Free(char* block, std::size_t size) noexcept override {
    if (given.count(block) == 1 && given[block] == size) ++returned;
    given.erase(block);
    delete[] block;
  }
  std::map<char*, std::size_t> given;
  int returned = 0;
};

TEST(ModelTest, ADataSetTakesItsBlocksFromTheSourceSetWhenItWasMadeAndGivesThemBack) {
  BlockSource& before = ModelBlockSource();
  CountingBlocks blocks;
  SetModelBlockSource(blocks);
  {
    DataSet ds;
    SetModelBlockSource(before);  // a source set later serves only data sets made later
    const std::string big(300000, 'b');  // larger than a first block: a block of its own
    TDSValue small = TDSValue::Text("more than eight bytes", *ds.Arena);
    TDSValue large = TDSValue::Text(big, *ds.Arena);
    ASSERT_EQ(blocks.given.size(), 2u);
    EXPECT_EQ(ds.Arena->Reserved(), blocks.given.begin()->second + std::next(blocks.given.begin())->second);
    EXPECT_EQ(small.StrValue(), "more than eight bytes");
    EXPECT_EQ(large.StrValue(), big);
  }
  EXPECT_TRUE(blocks.given.empty());
  EXPECT_EQ(blocks.returned, 2) << "each block back with the size it was asked for";
}

}  // namespace
}  // namespace tarvik
