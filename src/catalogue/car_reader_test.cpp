/*
 * Checks that the bytes of a car file land in the right slots of a description store, and that a
 * file which cannot be used gives an error of the right type, with its place where one is due. The
 * CarReaderTest cases build files in memory and hand them straight to ParseCarDescription. The
 * GetAutoInfoTest cases write files into a temporary game folder and go through the file layer, so
 * path building, the number of reads and the reuse of the store's read buffer are covered too.
 * Most expected offsets are counted from the fixed sizes of the blocks, so a change to a block's
 * layout moves them.
 */
#include "catalogue/car_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "dataset/test_values.h"
#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "support/byte_builder.h"
#include "support/temp_folder.h"

namespace tarvik {
namespace {

using testing::Bytes;
using testing::Shown;
using testing::TempFolder;

// A table block with a label; the length field may carry bytes above its low one.
void LabelledTable(Bytes& b, std::uint32_t rows, const std::string& label, std::uint32_t lengthField) {
  // Everything before the label takes 33 bytes, so in a file with a 33-byte header the label
  // starts at offset 66. A 5-letter label then needs 6 bytes, because its zero byte follows it and
  // is not counted in the length field.
  b.Str("NDTBVAEn").U32(rows).Str("VAId").U32(3).Str("VAiC").Raw({7}).Str("VALb").U32(lengthField).Str(label).Raw({0});
}

// A row block whose label and four texts are all present.
void FullRow(Bytes& b, std::uint32_t values) {
  // The fixed part up to and including the label length is 28 bytes. Each text after it is longer
  // than its stated length by one zero byte. All lengths are non-zero and differ from their
  // neighbours, so a walk that skips one text wrongly loses its place and misses the values behind
  // the row.
  b.Str("NDCOVAEn").U32(values).Str("VAId").U32(1).Str("VALb").U32(2).Str("rl").Raw({0});
  b.Str("VAiU").Raw({1}).Str("VASM").U32(3).Str("smx").Raw({0});
  b.Str("VAST").U32(1).Str("t").Raw({0}).Str("VAIC").U32(2).Str("ic").Raw({0}).Str("VASC").U32(4).Str("scsc").Raw({0});
}

// A "Cond" block of the given texts, each with its zero byte.
void Cond(Bytes& b, std::initializer_list<std::string> texts) {
  // A condition text of length 0 still takes 5 bytes here, four for the length and one for the
  // zero byte. That differs from an empty text value, which ends right after its length.
  b.Str("Cond").U32(static_cast<std::uint32_t>(texts.size()));
  for (const std::string& t : texts) b.U32(static_cast<std::uint32_t>(t.size())).Str(t).Raw({0});
}

TDSValue Int(std::int32_t v) { return testing::IntValue(v); }
TDSValue Float(float f) { return testing::FloatValue(f); }
TDSValue Text(const std::string& s) { return testing::TextValue(s); }

TEST(CarReaderTest, ReadsEveryValueByItsOwnTag) {
  Bytes file;
  // 0x3FC00000 is the bit pattern of the float 1.5, so the test shows that the four bytes are
  // taken as a float and not converted from an integer. Three different tags in one row show that
  // the type comes from each value and not from the row or its position.
  file.Header(1).Table(1, 5).Row(3, 7).Int(-42).Float(0x3FC00000).Text("abc");
  DescriptionStore store;
  ParseCarDescription(file.data(), 4, store, "car");
  EXPECT_EQ(store.AutoTableCount(4), 1);
  EXPECT_EQ(store.AutoRowCount(4, 1), 1);
  ASSERT_EQ(store.AutoValueCount(4, 1, 1), 3);
  // Values are numbered from 1 as in the file, so the slot in front of them exists but is never
  // filled by the parser.
  EXPECT_EQ(store.AutoValue(4, 1, 1, 0), TDSValue{});  // entry 0 stays empty
  EXPECT_EQ(store.AutoValue(4, 1, 1, 1), Int(-42));
  EXPECT_EQ(store.AutoValue(4, 1, 1, 2), Float(1.5f));
  EXPECT_EQ(store.AutoValue(4, 1, 1, 3), Text("abc"));
  // other cars are not touched
  EXPECT_EQ(store.AutoTableCount(3), 0);
  // Without a row read for car 3 there is no value list at all, which the store tells apart from a
  // list with no values.
  EXPECT_FALSE(store.HasValueList(3, 1, 1));
}

TEST(CarReaderTest, TextsKeepExactlyTheirStatedBytesZeroBytesIncluded) {
  Bytes file;
  file.Header(1).Table(1, 0).Row(4, 0);
  file.Raw({16}).U32(0);                               // empty: 5 bytes, no zero byte
  file.Raw({16}).U32(3).Raw({'a', 0, 'b'}).Raw({0});   // 9 bytes, the inner zero kept
  file.Raw({16}).U32(2).Str("xy").Raw({0});
  // This integer guards the lengths of the three texts before it: if one of them were passed over
  // a byte short or long, the tag would be read from the wrong place.
  file.Int(77);                                        // read from the right place
  // The terms are header, table block, row block, then the five values in order. The last text
  // takes 8 bytes: tag, four length bytes, two letters and a zero byte.
  ASSERT_EQ(file.size(), 33u + 33 + 65 + 5 + 9 + 8 + 5);
  DescriptionStore store;
  ParseCarDescription(file.data(), 1, store, "car");
  EXPECT_EQ(store.AutoValue(1, 1, 1, 1), Text(""));
  EXPECT_EQ(store.AutoValue(1, 1, 1, 2), Text(std::string("a\0b", 3)));
  EXPECT_EQ(store.AutoValue(1, 1, 1, 2).StrValue().size(), 3u);
  EXPECT_EQ(store.AutoValue(1, 1, 1, 3), Text("xy"));
  EXPECT_EQ(store.AutoValue(1, 1, 1, 4), Int(77));
}

TEST(CarReaderTest, PassesOverLabelsRowTextsAndCondBlocks) {
  Bytes file;
  // Both tables carry optional pieces, so the second can only be read if each skipped piece of the
  // first was measured correctly.
  file.Header(2);
  // table 1: a label whose length field has a byte above the low one (only the low one counts),
  // then a "Cond" block with an empty text (which still has its zero byte) before row 1
  LabelledTable(file, 2, "label", 0x0105);
  Cond(file, {"", "if wet", "x"});
  FullRow(file, 1);
  file.Int(11);
  file.Row(0, 2);  // a row without values
  // table 2: row count bytes 01 00 01 00 give one row, not 65,537
  file.Str("NDTBVAEn").Raw({1, 0, 1, 0}).Str("VAId").U32(0).Str("VAiC").Raw({0}).Str("VALb").U32(0);
  FullRow(file, 2);
  file.Float(0xBF800000).Text("end");

  DescriptionStore store;
  ParseCarDescription(file.data(), 2, store, "car");
  EXPECT_EQ(store.AutoTableCount(2), 2);
  EXPECT_EQ(store.AutoRowCount(2, 1), 2);
  EXPECT_EQ(store.AutoValue(2, 1, 1, 1), Int(11));
  EXPECT_EQ(store.AutoValueCount(2, 1, 2), 0);
  // A row that was read gets its list even when it has no values, so value 1 below is a range
  // error and not an empty value.
  EXPECT_TRUE(store.HasValueList(2, 1, 2));  // entry 0 only
  EXPECT_THROW(store.AutoValue(2, 1, 2, 1), RangeError);
  EXPECT_EQ(store.AutoRowCount(2, 2), 1);
  EXPECT_EQ(store.AutoValue(2, 2, 1, 1), Float(-1.0f));
  EXPECT_EQ(store.AutoValue(2, 2, 1, 2), Text("end"));
  // The file has two tables, so the count for table 3 was never written and is still 0.
  EXPECT_EQ(store.AutoRowCount(2, 3), 0);
}

// With a table count of 0 the loop over tables never runs, and the table count is the only thing
// written. Whoever reads the store must go by that count first, since a row count behind it may be
// left from before.
TEST(CarReaderTest, NoTablesLeavesTheRestOfTheCarAlone) {
  DescriptionStore store;
  store.AutoRowCount(9, 1) = 5;  // as if left by something else
  Bytes file;
  file.Header(0);
  ParseCarDescription(file.data(), 9, store, "car");
  EXPECT_EQ(store.AutoTableCount(9), 0);
  EXPECT_EQ(store.AutoRowCount(9, 1), 5);
  EXPECT_FALSE(store.HasValueList(9, 1, 1));
}

TEST(CarReaderTest, ReadsTheWholeFileNotJustItsStart) {
  // A value past the first 128,000 bytes is read from this file, and a file the size of the
  // scratch buffer is still taken.
  std::string big(200000, 'q');
  Bytes file;
  // The integer after the long text proves that the whole length was honoured: it stands more than
  // 200,000 bytes into the file.
  file.Header(1).Table(1, 0).Row(2, 0).Text(big).Int(123456);
  DescriptionStore store;
  ParseCarDescription(file.data(), 1, store, "car");
  EXPECT_EQ(store.AutoValue(1, 1, 1, 1).StrValue(), big);
  EXPECT_EQ(store.AutoValue(1, 1, 1, 2), Int(123456));

  Bytes full;
  full.Header(1).Table(1, 0).Row(1, 0).Int(5);
  // This pads the file to exactly the limit of 1,024,000 bytes. The size check refuses only what
  // is above it, and the zeros behind the last value are no error because the walk stops when the
  // counted tables are done.
  full.Zeros(kDSBufferSize - full.size());  // trailing bytes the walk never reaches
  ParseCarDescription(full.data(), 2, store, "car");
  EXPECT_EQ(store.AutoValue(2, 1, 1, 1), Int(5));
}

TEST(CarReaderTest, AFileLargerThanTheBufferIsRefusedByName) {
  Bytes file;
  // The header is part of the total, so the file comes to 1,024,001 bytes, one more than is
  // allowed.
  file.Header(0).Zeros(kDSBufferSize + 1 - kDSHeaderSize);
  DescriptionStore store;
  try {
    ParseCarDescription(file.data(), 1, store, "G\\Autos\\Huge\\EditCar.car");
    FAIL() << "no error";
  } catch (const DamagedFileError& e) {
    EXPECT_EQ(std::string(e.what()), "car file \"" + Shown("G\\Autos\\Huge\\EditCar.car") +
                                         "\" is too large: 1024001 bytes, at most 1024000 "
                           "can be read");
    EXPECT_EQ(e.Path(), "G\\Autos\\Huge\\EditCar.car");
  }
  // The size is checked before the header is parsed, so a refused file has not written anything to
  // the store.
  EXPECT_EQ(store.AutoTableCount(1), 0);
}

// A well-formed car file of one row: header 0..32, table block 33..65, row block 66..130
// (its texts from 94 on), an integer at 131 and a 3-byte text at 136 (length field at 137).
std::vector<std::uint8_t> GoodCar() {
  Bytes b;
  b.Header(1).Table(1, 0).Row(2, 0).Int(1).Text("abc");
  return b.data();
}

// Also used with a size equal to an offset in the good car, which then keeps everything before
// that offset and nothing from it on.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<std::uint8_t> Append(std::vector<std::uint8_t> bytes, const Bytes& tail) {
  bytes.insert(bytes.end(), tail.data().begin(), tail.data().end());
  return bytes;
}

TEST(CarReaderTest, DamagedFilesAreReportedWithFileFaultAndOffset) {
  // The offsets and the numbers of bytes left in the cases below are counted from this layout, so
  // the test stops here if the size is no longer 33 + 33 + 65 + 5 + 9.
  ASSERT_EQ(GoodCar().size(), 145u);
  Bytes labelled;
  labelled.Header(1);
  LabelledTable(labelled, 1, "label", 5);
  Bytes conds;
  conds.Header(1).Table(1, 0);
  // The block starts at 66, its count at 70 and the first text's length at 74. The letters of the
  // second text start at 84, and with their zero byte they need 3 bytes.
  Cond(conds, {"a", "bb"});

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string message;
    std::int64_t offset;
  };
  // Cutting at 136 keeps value 1 whole and puts the fault in value 2, while cutting at 131 puts it
  // in value 1. A bad length is reported at 137, after the tag, and missing text at 141, after the
  // length. For a stated length of 100 the need is 101 bytes with the zero byte, and only 4 are
  // there. Where the cut falls before a tag is complete, the need named is that of the tag alone:
  // 1 byte for a value, 4 for a row.
  const Case cases[] = {
      {"tag 4", Append(Cut(GoodCar(), 136), Bytes().Raw({4}).U32(0)),
       "unknown value tag 4 at offset 136 (table 1, row 1, value 2)", 136},
      {"tag 0", Append(Cut(GoodCar(), 131), Bytes().Raw({0}).U32(0)),
       "unknown value tag 0 at offset 131 (table 1, row 1, value 1)", 131},
      {"tag 3", Append(Cut(GoodCar(), 131), Bytes().Raw({3}).U32(0)),
       "unknown value tag 3 at offset 131 (table 1, row 1, value 1)", 131},
      {"negative text length", Append(Cut(GoodCar(), 136), Bytes().Raw({16}).U32(0xFFFFFFFB)),
       "negative text length -5 at offset 137 (table 1, row 1, value 2)", 137},
      {"text length past the end", Append(Cut(GoodCar(), 136), Bytes().Raw({16}).U32(100).Str("abc").Raw({0})),
       "cut short in the value text at offset 141 (table 1, row 1, value 2; 101 bytes needed, 4 left)", 141},
      {"text without its zero byte", Cut(GoodCar(), 144),
       "cut short in the value text at offset 141 (table 1, row 1, value 2; 4 bytes needed, 3 left)", 141},
      {"cut in a value", Cut(GoodCar(), 134),
       "cut short in the value at offset 131 (table 1, row 1, value 1; 5 bytes needed, 3 left)", 131},
      {"cut before a value", Cut(GoodCar(), 131),
       "cut short in the value at offset 131 (table 1, row 1, value 1; 1 byte needed, 0 left)", 131},
      {"cut in the row texts", Cut(GoodCar(), 120),
       "cut short in the row texts at offset 115 (table 1, row 1; 8 bytes needed, 5 left)", 115},
      {"cut in the row block", Cut(GoodCar(), 80),
       "cut short in the row block at offset 66 (table 1, row 1; 28 bytes needed, 14 left)", 66},
      {"cut before the row tag", Cut(GoodCar(), 68),
       "cut short in the row block at offset 66 (table 1, row 1; 4 bytes needed, 2 left)", 66},
      {"cut in the Cond block's count", Cut(conds.data(), 72),
       "cut short in the Cond block at offset 70 (table 1, row 1; 4 bytes needed, 2 left)", 70},
      {"cut in a condition text", Cut(conds.data(), conds.size() - 1),
       "cut short in the condition text at offset 84 (table 1, row 1; 3 bytes needed, 2 left)", 84},
      {"cut in the table label", Cut(labelled.data(), labelled.size() - 2),
       "cut short in the table label at offset 66 (table 1; 6 bytes needed, 4 left)", 66},
      {"cut in the table block", Cut(GoodCar(), 40),
       "cut short in the table block at offset 33 (table 1; 33 bytes needed, 7 left)", 33},
      {"cut in the header", Cut(GoodCar(), 20), "cut short in the file header at offset 0 (33 bytes needed, 20 left)",
       0},
      {"an empty file", {}, "cut short in the file header at offset 0 (33 bytes needed, 0 left)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case keeps slots filled before one fault out of the next case.
    DescriptionStore store;
    try {
      ParseCarDescription(c.bytes, 3, store, "G\\Autos\\X\\EditCar.car");
      // This records the failure without leaving the function, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const DamagedFileError& e) {
      // named in the form the player types on this system
      EXPECT_EQ(std::string(e.what()), "damaged car file \"" + Shown("G\\Autos\\X\\EditCar.car") + "\": " + c.message);
      // The message shows the path in the system's own form, but the error carries it exactly as
      // it was passed in.
      EXPECT_EQ(e.Path(), "G\\Autos\\X\\EditCar.car");
      EXPECT_EQ(e.Offset(), c.offset);
    }
  }
}

TEST(CarReaderTest, StoreLimitsAreTheRangeError) {
  {
    SCOPED_TRACE("a fourth table: tables 1 to 3 are kept");
    Bytes file;
    file.Header(4);
    // The fourth table is complete in the file, so only the store's limit can stop the walk, not a
    // missing piece. Each table holds its own number, which shows below that none was put in
    // another's slot.
    for (int t = 1; t <= 4; ++t) file.Table(1, 0).Row(1, 0).Int(t);
    DescriptionStore store;
    EXPECT_THROW(ParseCarDescription(file.data(), 1, store, "car"), RangeError);
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(store.AutoValue(1, t, 1, 1), Int(t));
  }
  {
    SCOPED_TRACE("a 513th row: rows 1 to 512 are kept");
    Bytes file;
    file.Header(1).Table(513, 0);
    // All 513 rows are present for the same reason: with fewer, a cut-short error would hide the
    // limit.
    for (int r = 1; r <= 513; ++r) file.Row(1, 0).Int(r);
    DescriptionStore store;
    EXPECT_THROW(ParseCarDescription(file.data(), 1, store, "car"), RangeError);
    EXPECT_EQ(store.AutoValue(1, 1, 512, 1), Int(512));
  }
  {
    SCOPED_TRACE("a Cond block of 256 texts; 255 are fine");
    for (int n : {255, 256}) {
      Bytes file;
      file.Header(1).Table(1, 0).Str("Cond").U32(static_cast<std::uint32_t>(n));
      // Each text is empty and takes 5 bytes, so the block is well formed for both counts and only
      // the count decides.
      for (int c = 0; c < n; ++c) file.U32(0).Raw({0});
      file.Row(1, 0).Int(8);
      DescriptionStore store;
      if (n == 255) {
        ParseCarDescription(file.data(), 1, store, "car");
        EXPECT_EQ(store.AutoValue(1, 1, 1, 1), Int(8));
      } else {
        EXPECT_THROW(ParseCarDescription(file.data(), 1, store, "car"), RangeError);
      }
    }
  }
  {
    SCOPED_TRACE("car 1025; car 1024 is the last");
    DescriptionStore store;
    ParseCarDescription(GoodCar(), 1024, store, "car");
    EXPECT_EQ(store.AutoValue(1024, 1, 1, 2), Text("abc"));
    EXPECT_THROW(ParseCarDescription(GoodCar(), 1025, store, "car"), RangeError);
    // Car numbers start at 1. The file is a good one, so the car number is the only cause for the
    // error.
    EXPECT_THROW(ParseCarDescription(GoodCar(), 0, store, "car"), RangeError);
  }
}

// Each test gets its own folder and store from the framework. Within a test the store is shared by
// all calls, so cars read one after another pass through the same read buffer.
class GetAutoInfoTest : public ::testing::Test {
 protected:
  TempFolder game;
  DiskFileSystem fs;
  DescriptionStore store;
};

TEST_F(GetAutoInfoTest, ReadsTheCarFileOfTheFolderUnderItsCarNumber) {
  game.WriteFile("Autos/Alpha/EditCar.car", GoodCar());
  game.WriteFile("Autos/Beta/editcar.CAR", Bytes().Header(1).Table(1, 0).Row(1, 0).Int(99).data());
  GetAutoInfo(fs, game.Path(), "Alpha", 1, store);
  GetAutoInfo(fs, game.Path(), "Beta", 2, store);  // the name's case may differ, as on Windows
  EXPECT_EQ(store.AutoValue(1, 1, 1, 2), Text("abc"));
  EXPECT_EQ(store.AutoValue(2, 1, 1, 1), Int(99));
}

// A car file comes in with one read: the size it had when opened says where it ends. A file
// larger than the buffer is read only as far as the buffer holds.
TEST_F(GetAutoInfoTest, ACarFileIsReadWithOneReadAndNoMore) {
  game.WriteFile("Autos/Alpha/EditCar.car", GoodCar());
  game.WriteFile("Autos/Huge/EditCar.car", Bytes().Header(0).Zeros(3 * kDSBufferSize).data());
  FaultInjectingFileSystem counted(fs);
  GetAutoInfo(counted, game.Path(), "Alpha", 1, store);
  // The loop ends as soon as the bytes read reach the size reported at opening. A second call here
  // would mean that the end of the file was being probed for.
  EXPECT_EQ(counted.Calls(FileOp::ReadSome), 1);
  EXPECT_EQ(store.AutoValue(1, 1, 1, 2), Text("abc"));
  EXPECT_THROW(GetAutoInfo(counted, game.Path(), "Huge", 2, store), DamagedFileError);
  // The counter runs on from the first car, so this allows two reads for the large file, whose
  // size is three times the limit plus a header.
  EXPECT_LE(counted.Calls(FileOp::ReadSome), 1 + 2);
}

TEST_F(GetAutoInfoTest, ACutShortFileNeverYieldsValuesOfTheFileBeforeIt) {
  std::vector<std::uint8_t> longer = GoodCar();
  game.WriteFile("Autos/Long/EditCar.car", longer);
  // Value 2 starts at 136, so 3 of its first 5 bytes are left. The bytes that would complete it
  // still lie in the buffer from the longer file, and a walk not held to the bytes just read would
  // find "abc" there.
  game.WriteFile("Autos/Short/EditCar.car", Cut(longer, 139));
  GetAutoInfo(fs, game.Path(), "Long", 1, store);
  try {
    GetAutoInfo(fs, game.Path(), "Short", 2, store);
    FAIL() << "no error";
  } catch (const DamagedFileError& e) {
    EXPECT_EQ(e.Path(), game.Path() + "\\Autos\\Short\\EditCar.car");
    EXPECT_NE(std::string(e.what()).find(Shown("\\Short\\EditCar.car") + "\": cut short in the value at offset 136"),
              std::string::npos)
        << e.what();
  }
  // The row's slots were set up before its values were read, so this one exists and is still
  // empty.
  EXPECT_EQ(store.AutoValue(2, 1, 1, 2), TDSValue{});
}

// Car files are read one after another into one buffer; a file larger than the buffer is
// refused with its real size, without reading it all, and leaves the car empty.
TEST_F(GetAutoInfoTest, AFileLargerThanTheBufferIsRefusedWithItsSize) {
  // This is larger than the buffer, so the size in the message has to come from the opened file
  // and not from the count of bytes read.
  std::vector<std::uint8_t> huge = Bytes().Header(0).Zeros(1500000 - kDSHeaderSize).data();
  game.WriteFile("Autos/Huge/EditCar.car", huge);
  game.WriteFile("Autos/Fits/EditCar.car", Bytes().Header(0).Zeros(kDSBufferSize - kDSHeaderSize).data());
  try {
    GetAutoInfo(fs, game.Path(), "Huge", 1, store);
    FAIL() << "no error";
  } catch (const DamagedFileError& e) {
    EXPECT_EQ(std::string(e.what()), "car file \"" + Shown(game.Path() + "\\Autos\\Huge\\EditCar.car") +
                                         "\" is too large: 1500000 bytes, at most 1024000 can be read");
  }
  EXPECT_EQ(store.AutoTableCount(1), 0);
  GetAutoInfo(fs, game.Path(), "Fits", 2, store);  // exactly the buffer's size
  EXPECT_EQ(store.AutoTableCount(2), 0);
  game.WriteFile("Autos/Alpha/EditCar.car", GoodCar());
  // A refused file must not spoil the buffer for the next one.
  GetAutoInfo(fs, game.Path(), "Alpha", 3, store);
  EXPECT_EQ(store.AutoValue(3, 1, 1, 2), Text("abc"));
}

TEST_F(GetAutoInfoTest, FileErrorsNameTheFile) {
  game.MakeDir("Autos/Empty");
  try {
    GetAutoInfo(fs, game.Path(), "Empty", 1, store);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
    EXPECT_EQ(e.Path(), game.Path() + "\\Autos\\Empty\\EditCar.car");
  }
  // a name that would step out of Autos is never made into a path
  game.WriteFile("EditCar.car", GoodCar());
  // The game folder itself now holds a good car file, so ".." would find one if it were joined to
  // Autos. The error therefore shows that the name was refused, not that a file was missing.
  for (const char* name : {"..", "a\\..\\..", "../x"}) {
    EXPECT_THROW(GetAutoInfo(fs, game.Path(), name, 1, store), InOutError) << name;
  }
  EXPECT_EQ(store.AutoTableCount(1), 0);
}

}  // namespace
}  // namespace tarvik
