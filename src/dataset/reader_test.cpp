#include "dataset/reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "dataset/writer.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/disk_file_system.h"
#include "support/byte_builder.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using testing::Bytes;

// The smallest complete file: one table (id 5) with one row (id 7) holding the integer 42.
Bytes SmallestFile() {
  Bytes file;
  file.Header(1).Table(1, 5).Row(1, 7).Raw({1, 0x2A, 0, 0, 0});
  return file;
}

TEST(ReaderTest, LoadsTheSmallestFileWithOneValue) {
  Bytes file = SmallestFile();
  ASSERT_EQ(file.size(), 136u);

  DataSet ds;
  EarlyStop stop = ParseDS(file.data(), ds, "t.ds");
  EXPECT_FALSE(stop.stopped);
  ASSERT_EQ(ds.DSTableCount, 1);
  ASSERT_EQ(ds.DSTables.Length(), 2);
  EXPECT_EQ(ds.DSTables[1].Id, 5);
  EXPECT_EQ(ds.DSTables[1].RowCount, 1);
  EXPECT_EQ(ds.DSTables[1].Label, "");
  EXPECT_EQ(ds.DSTables[1].CondCount, 0);
  EXPECT_EQ(ds.DSRows[1][1].Id, 7);
  ASSERT_EQ(ds.DSRows[1][1].ValueCount, 1);
  EXPECT_EQ(ds.DSRows[1][1].VASMText(), "");
  ASSERT_EQ(ds.DSValues[1][1].Length(), 2);
  EXPECT_EQ(ds.DSValues[1][1][1].Kind(), vkInteger);
  EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), 42);
}

TEST(ReaderTest, HeaderWithoutTablesLoadsEmpty) {
  Bytes file;
  file.Header(0);
  DataSet ds;
  EarlyStop end = ParseDS(file.data(), ds, "t.ds");
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.trailingBytes, 0);
  EXPECT_EQ(ds.DSTableCount, 0);
  EXPECT_EQ(ds.DSTables.Length(), 1);
}

// Bytes after the last table belong to no table: the model is read whole and the result
// says how many there are and where they start, so that no one writes them away unawares.
TEST(ReaderTest, BytesAfterTheLastTableAreCountedWithTheirOffset) {
  Bytes file = SmallestFile();
  file.Str("tail").Raw({0, 1});
  DataSet ds;
  EarlyStop end = ParseDS(file.data(), ds, "t.ds");
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.trailingBytes, 6);
  EXPECT_EQ(end.trailingOffset, 136);
  EXPECT_EQ(end.DescribeTrailing(), "6 bytes after the last table, at offset 136");
  EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), 42);

  Bytes one = SmallestFile();
  one.Raw({0});
  EXPECT_EQ(ParseDS(one.data(), ds, "t.ds").DescribeTrailing(), "1 byte after the last table, at offset 136");
}

TEST(ReaderTest, TakesOnlyTheLowBitsOfCountsIdsAndLengths) {
  Bytes file;
  file.Header(1)
      .Str("NDTBVAEn").Raw({1, 0, 1, 0})          // 65,537 rows: the low 16 bits say 1
      .Str("VAId").Raw({3, 0, 0xFF, 0xFF})        // id 3
      .Str("VAiC").Raw({0x9C})
      .Str("VALb").Raw({5, 1, 0, 0}).Str("Cars!").Raw({0})  // length 261: the low byte says 5
      .Str("NDCOVAEn").Raw({1, 0, 9, 9}).Str("VAId").Raw({8, 0, 1, 0})
      .Str("VALb").U32(0).Str("VAiU").Raw({0x77})
      .Str("VASM").Raw({2, 0xAA, 0, 0}).Str("ab").Raw({0})
      .Str("VAST").U32(0).Str("VAIC").U32(0).Str("VASC").Raw({1, 0, 0, 0}).Str("z").Raw({0})
      .Int(-1);
  DataSet ds;
  EXPECT_FALSE(ParseDS(file.data(), ds, "t.ds").stopped);
  EXPECT_EQ(ds.DSTables[1].RowCount, 1);
  EXPECT_EQ(ds.DSTables[1].Id, 3);
  EXPECT_EQ(ds.DSTables[1].VAiCByte, 0x9C);
  EXPECT_EQ(ds.DSTables[1].Label, "Cars!");
  const TDSRow& row = ds.DSRows[1][1];
  EXPECT_EQ(row.ValueCount, 1);
  EXPECT_EQ(row.Id, 8);
  EXPECT_EQ(row.VAiUByte, 0x77);
  EXPECT_EQ(row.VASMText(), "ab");
  EXPECT_EQ(row.VASCText(), "z");
  EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), -1);
}

TEST(ReaderTest, ReadsACondBlockWhateverItsTagSays) {
  Bytes file;
  file.Header(1).Table(1, 1)
      .Str("XXXX").U32(2)                 // not "NDCO": a "Cond" block with two texts
      .U32(0).Raw({0})                    // an empty condition keeps its zero byte
      .U32(3).Str("a\0b", 3).Raw({0})     // zero bytes inside a condition are kept
      .Row(1, 1).Int(9);
  // The row tag after a "Cond" block is never checked: spoil it.
  std::vector<std::uint8_t> bytes = file.data();
  std::size_t rowTag = 33 + 33 + 8 + 5 + 8;
  bytes[rowTag] = 'Q';

  DataSet ds;
  EXPECT_FALSE(ParseDS(bytes, ds, "t.ds").stopped);
  const TDSTable& table = ds.DSTables[1];
  ASSERT_EQ(table.CondCount, 2);
  EXPECT_EQ(table.Conds[1], "");
  EXPECT_EQ(table.Conds[2], std::string("a\0b", 3));
  EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), 9);
}

TEST(ReaderTest, CondCountAbove255IsARangeErrorNamingTheFileAndWhereTheCountStands) {
  Bytes file;
  file.Header(2).Table(0, 1).Table(1, 1).Str("Cond").U32(256);
  DataSet ds;
  try {
    ParseDS(file.data(), ds, "t.ds");
    FAIL() << "no error";
  } catch (const RangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
    EXPECT_EQ(e.Path(), "t.ds");
    EXPECT_EQ(e.Place().offset, 33 + 33 + 33 + 4);
    EXPECT_EQ(e.Place().detail, "the \"Cond\" block of table 2 counts 256 condition texts, and a table may have at most 255");
  }
}

TEST(ReaderTest, TableWithoutRowsIsFollowedDirectlyByTheNextTable) {
  Bytes file;
  file.Header(2).Table(0, 1).Table(1, 2).Row(0, 3);
  DataSet ds;
  EXPECT_FALSE(ParseDS(file.data(), ds, "t.ds").stopped);
  EXPECT_EQ(ds.DSRows[1].Length(), 1);
  EXPECT_EQ(ds.DSValues[1].Length(), 1);
  EXPECT_EQ(ds.DSTables[1].CondCount, 0);
  EXPECT_EQ(ds.DSTables[2].Id, 2);
  EXPECT_EQ(ds.DSRows[2][1].Id, 3);
  EXPECT_EQ(ds.DSValues[2][1].Length(), 1);
}

TEST(ReaderTest, ValueKindsAndTexts) {
  Bytes file;
  file.Header(1).Table(1, 1).Row(6, 1)
      .Int(258)
      .Float(0x7FA00001)               // a signalling NaN keeps its bits
      .Raw({4, 16, 0xAB, 0xCD, 0xEF})  // kind 4 whose payload starts with 16 is still 5 bytes
      .Text("")
      .Raw({16}).U32(5).Str("ab\0cd", 5).Raw({0})  // the text ends at its zero byte
      .Text("last");
  DataSet ds;
  EXPECT_FALSE(ParseDS(file.data(), ds, "t.ds").stopped);
  const ValueList& v = ds.DSValues[1][1];
  EXPECT_EQ(v[1].Kind(), vkInteger);
  EXPECT_EQ(v[1].IntValue(), 258);
  EXPECT_EQ(v[2].Kind(), vkFloat);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(v[2].FloatValue()), 0x7FA00001u);
  EXPECT_EQ(v[3].Kind(), vkOpaque);
  EXPECT_EQ(v[3].IntValue(), 0);
  EXPECT_EQ(v[4].Kind(), vkString);
  EXPECT_EQ(v[4].StrValue(), "");
  EXPECT_EQ(v[5].StrValue(), "ab");
  EXPECT_EQ(v[6].StrValue(), "last");
}

class UnknownTagTest : public ::testing::TestWithParam<int> {};

TEST_P(UnknownTagTest, StopsQuietlyAndKeepsWhatCameBefore) {
  Bytes file;
  file.Header(2).Table(2, 1).Row(3, 1).Int(11).Raw({GetParam(), 1, 2, 3, 4}).Int(12)
      .Row(1, 2).Int(13)
      .Table(1, 2).Row(1, 1).Int(14);
  DataSet ds;
  EarlyStop stop = ParseDS(file.data(), ds, "t.ds");
  ASSERT_TRUE(stop.stopped);
  EXPECT_EQ(stop.offset, 33 + 33 + 65 + 5);
  EXPECT_EQ(stop.table, 1);
  EXPECT_EQ(stop.row, 1);
  EXPECT_EQ(stop.value, 2);
  EXPECT_EQ(stop.tag, GetParam());
  EXPECT_NE(stop.Describe().find("offset 136"), std::string::npos) << stop.Describe();

  EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), 11);
  EXPECT_EQ(ds.DSValues[1][1][2].Kind(), vkNone);
  EXPECT_EQ(ds.DSValues[1][1][3].Kind(), vkNone);
  // later rows and tables stay as allocated and zeroed
  EXPECT_EQ(ds.DSRows[1][2], TDSRow{});
  EXPECT_EQ(ds.DSTableCount, 2);
  EXPECT_EQ(ds.DSTables[2], TDSTable{});
}

INSTANTIATE_TEST_SUITE_P(Tags, UnknownTagTest, ::testing::Values(0, 3, 5, 15, 17, 255));

TEST(ReaderTest, ACutFileIsReadBeyondEndAndKeepsWhatWasRead) {
  Bytes file;
  file.Header(2).Table(1, 4).Row(1, 1).Int(5).Table(1, 6).Row(2, 1).Int(7).Int(8);
  const std::vector<std::uint8_t>& full = file.data();
  // cut in the header, in a table block, in a row block, in a value and just before the end:
  // the piece that runs past the end, where it starts and how much of it there is
  struct Cut {
    std::size_t at;
    std::int64_t offset;
    const char* detail;
  } cuts[] = {
      {0, 0, "33 bytes of the file header needed, 0 left"},
      {20, 0, "33 bytes of the file header needed, 20 left"},
      {50, 33, "table 1: 33 bytes of the table block needed, 17 left"},
      {100, 94, "table 1, row 1: 13 bytes of the row texts needed, 6 left"},
      {133, 131, "table 1, row 1, value 1: 5 bytes of the value needed, 2 left"},
      {full.size() - 1, 239, "table 2, row 1, value 2: 5 bytes of the value needed, 4 left"},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.at);
    DataSet ds;
    std::vector<std::uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut.at));
    try {
      ParseDS(part, ds, "cut.ds");
      FAIL() << "no error";
    } catch (const InOutError& e) {
      EXPECT_EQ(e.Code(), kReadBeyondEnd);
      EXPECT_STREQ(e.what(), "Read beyond end of file");
      EXPECT_EQ(e.Path(), "cut.ds");
      EXPECT_EQ(e.Place().offset, cut.offset);
      EXPECT_EQ(e.Place().detail, cut.detail);
    }
    if (cut.at > 136) {
      EXPECT_EQ(ds.DSTables[1].Id, 4);
      EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), 5);
    }
  }
}

TEST(ReaderTest, ValueTextLengthThatCannotFitIsADamagedFile) {
  for (std::int32_t len : {-1, -100, 1024000, 0x7FFFFFFF}) {
    SCOPED_TRACE(len);
    Bytes file;
    file.Header(1).Table(1, 1).Row(1, 1).Raw({16}).U32(static_cast<std::uint32_t>(len)).Str("abc").Raw({0});
    DataSet ds;
    try {
      ParseDS(file.data(), ds, "FrontEnd2\\FrontEnd.ds");
      FAIL() << "no error";
    } catch (const DamagedFileError& e) {
      EXPECT_EQ(e.Offset(), 33 + 33 + 65 + 1);
      // the path in the form the player types on this system
#ifdef _WIN32
      EXPECT_NE(std::string(e.what()).find("damaged data set \"FrontEnd2\\FrontEnd.ds\""), std::string::npos);
#else
      EXPECT_NE(std::string(e.what()).find("damaged data set \"FrontEnd2/FrontEnd.ds\""), std::string::npos);
#endif
      EXPECT_NE(std::string(e.what()).find("offset 132"), std::string::npos) << e.what();
    }
  }
}

TEST(ReaderTest, LargestTextThatFitsTheBufferIsRead) {
  std::string text(kDSBufferSize - 1, 'x');
  Bytes file;
  file.Header(1).Table(1, 1).Row(1, 1).Text(text);
  DataSet ds;
  EXPECT_FALSE(ParseDS(file.data(), ds, "t.ds").stopped);
  EXPECT_EQ(ds.DSValues[1][1][1].StrValue().size(), kDSBufferSize - 1);
}

// OpenDS reads the file from disk a large piece at a time (about 2 MB); what it makes of a
// file must not depend on where the pieces end. The file below is about 3.1 MB: three texts
// as long as the scratch buffer allows, so that pieces end inside a text, then many small
// values, and a second table after them.
class OpenDSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_.SetCurrentDir(dir_.string());

    const std::string longest(kDSBufferSize - 1, 'x');
    file_.Header(2).Table(2, 3).Row(5, 1).Int(-1).Text(longest).Float(0x7FC00001).Text("y" + longest.substr(1));
    file_.Text(longest.substr(2) + "zz");
    file_.Row(4000, 2);
    for (int v = 1; v <= 4000; ++v) {
      if (v % 3 == 0) file_.Text(std::string(static_cast<std::size_t>(v % 300), 't'));
      else if (v % 3 == 1) file_.Int(v);
      else file_.Raw({4, 0, 0, 0, 0});
    }
    file_.Table(1, 9).Row(1, 1).Text("last");
    ASSERT_GT(file_.size(), 3 * (kDSBufferSize - 1));
  }
  // The file's first length bytes, as t.ds.
  void WriteFile(std::size_t length) {
    testing::WriteFileBytes(dir_ / "t.ds", {file_.data().begin(), file_.data().begin() + static_cast<std::ptrdiff_t>(length)});
  }

  testing::TempFolder temp_{"tarvik-reader"};
  const std::filesystem::path dir_ = temp_.path();
  DiskFileSystem fs_;
  Bytes file_;
};

TEST_F(OpenDSTest, AFileReadInPiecesGivesTheModelOfItsBytes) {
  WriteFile(file_.size());
  DataSet fromDisk, fromMemory;
  EXPECT_FALSE(OpenDS(fs_, fromDisk, "t.ds").stopped);
  ASSERT_FALSE(ParseDS(file_.data(), fromMemory, "t.ds").stopped);
  EXPECT_TRUE(fromDisk == fromMemory);
  EXPECT_EQ(fromDisk.DSValues[1][1][5].StrValue(), std::string(kDSBufferSize - 3, 'x') + "zz");
  EXPECT_EQ(fromDisk.DSValues[2][1][1].StrValue(), "last");
  EXPECT_EQ(SerializeDS(fromDisk), file_.data());

  // An unknown tag in the last piece is reported at its offset in the file.
  std::vector<std::uint8_t> bytes = file_.data();
  const std::size_t tagAt = bytes.size() - 10;  // the tag of "last"
  ASSERT_EQ(bytes[tagAt], 16);
  bytes[tagAt] = 3;
  testing::WriteFileBytes(dir_ / "t.ds", bytes);
  EarlyStop stop = OpenDS(fs_, fromDisk, "t.ds");
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.offset, static_cast<std::int64_t>(tagAt));
  EXPECT_EQ(stop.table, 2);
}

TEST_F(OpenDSTest, AFileCutAnywhereKeepsWhatWasReadWhereverThePiecesEnd) {
  const std::size_t piece = 2 * kDSBufferSize;
  for (std::size_t cut : {std::size_t{40}, kDSBufferSize, piece - 1, piece, piece + 1, piece + 70000,
                          file_.size() - 6, file_.size() - 1}) {
    SCOPED_TRACE(cut);
    WriteFile(cut);
    std::vector<std::uint8_t> part(file_.data().begin(), file_.data().begin() + static_cast<std::ptrdiff_t>(cut));
    DataSet fromDisk, fromMemory;
    EXPECT_THROW(ParseDS(part, fromMemory, "t.ds"), InOutError);
    try {
      OpenDS(fs_, fromDisk, "t.ds");
      FAIL() << "no error";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), "Read beyond end of file");
      EXPECT_EQ(e.Path(), "t.ds");
    }
    EXPECT_TRUE(fromDisk == fromMemory);
  }
}

// Texts of every length up to the largest, so that pieces end and begin at many places
// inside and between the reads: the model is that of the bytes, and so are its bytes.
TEST_F(OpenDSTest, AFileOfManyReadsGivesTheModelOfItsBytes) {
  std::mt19937 rng(20261218);
  Bytes file;
  constexpr int kRows = 40;
  file.Header(1).Table(kRows, 1);
  for (int r = 1; r <= kRows; ++r) {
    file.Row(3, static_cast<std::uint32_t>(r));
    const auto length = std::uniform_int_distribution<std::size_t>(0, kDSBufferSize - 1)(rng);
    file.Text(std::string(length, static_cast<char>('a' + r % 26))).Int(r).Text("row " + std::to_string(r));
  }
  ASSERT_GT(file.size(), 8 * kDSBufferSize);
  testing::WriteFileBytes(dir_ / "t.ds", file.data());
  DataSet fromDisk, fromMemory;
  ASSERT_FALSE(OpenDS(fs_, fromDisk, "t.ds").stopped);
  ASSERT_FALSE(ParseDS(file.data(), fromMemory, "t.ds").stopped);
  EXPECT_TRUE(fromDisk == fromMemory);
  EXPECT_EQ(fromDisk.DSValues[1][kRows][3].StrValue(), "row " + std::to_string(kRows));
  EXPECT_EQ(SerializeDS(fromDisk), file.data());
}

// The reader reads on while it walks what it has; a read that fails is raised only when the
// walk needs its bytes. A file that stops at an unknown tag before then loads as far as that.
TEST_F(OpenDSTest, AFailedReadIsRaisedOnlyWhereItsBytesAreNeeded) {
  Bytes upToFirstValue;
  upToFirstValue.Header(2).Table(2, 3).Row(5, 1);
  std::vector<std::uint8_t> bytes = file_.data();
  const std::size_t tagAt = upToFirstValue.size();
  ASSERT_EQ(bytes[tagAt], 1);
  bytes[tagAt] = 3;
  testing::WriteFileBytes(dir_ / "t.ds", bytes);
  FaultInjectingFileSystem faulty(fs_);
  faulty.FailOn(FileOp::ReadSome, EIO, 1);  // the second read
  DataSet ds;
  const EarlyStop stop = OpenDS(faulty, ds, "t.ds");
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.offset, static_cast<std::int64_t>(tagAt));
  EXPECT_EQ(ds.DSTables[1].RowCount, 2);
  EXPECT_LE(faulty.Calls(FileOp::ReadSome), 2);
}

// Read from the disk a piece at a time, bytes after the last table are counted to the
// file's end, however far beyond the reader's buffer it lies.
TEST_F(OpenDSTest, BytesAfterTheLastTableAreCountedToTheEnd) {
  const std::size_t whole = file_.size();
  file_.Zeros(5 * kDSBufferSize + 7);
  WriteFile(file_.size());
  DataSet ds;
  EarlyStop end = OpenDS(fs_, ds, "t.ds");
  EXPECT_FALSE(end.stopped);
  EXPECT_EQ(end.trailingOffset, static_cast<std::int64_t>(whole));
  EXPECT_EQ(end.trailingBytes, static_cast<std::int64_t>(5 * kDSBufferSize + 7));
  EXPECT_EQ(ds.DSValues[2][1][1].StrValue(), "last");
}

TEST_F(OpenDSTest, AReadThatFailsPartWayIsTheIoErrorNamingTheFile) {
  WriteFile(file_.size());
  FaultInjectingFileSystem faulty(fs_);
  struct Case {
    FileOp op;
    int err;
    int skip;
    const char* text;
  } cases[] = {
      {FileOp::OpenForReading, ENOENT, 0, "File not found"},
      {FileOp::OpenForReading, EMFILE, 0, "Too many open files"},
      {FileOp::ReadSome, EIO, 0, "I/O error 1005"},
      {FileOp::ReadSome, EIO, 1, "I/O error 1005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + c.text);
    faulty.Clear();
    faulty.FailOn(c.op, c.err, c.skip);
    DataSet ds;
    try {
      OpenDS(faulty, ds, "t.ds");
      FAIL() << "no error";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.Path(), "t.ds");
    }
    EXPECT_EQ(faulty.Calls(c.op), c.skip + 1);
  }
  // The file is whole and the reader reads it after all that.
  DataSet ds;
  EXPECT_FALSE(OpenDS(faulty, ds, "t.ds").stopped);
  EXPECT_EQ(ds.DSValues[2][1][1].StrValue(), "last");
}

}  // namespace
}  // namespace tarvik
