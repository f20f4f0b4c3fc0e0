#include "dataset/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "dataset/reader.h"
#include "dataset/test_values.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/disk_file_system.h"
#include "support/byte_builder.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using testing::Bytes;

// A model with one table, one row and the given values.
DataSet OneRow(std::initializer_list<TDSValue> values) {
  DataSet ds;
  ds.DSHeader[8] = 1;
  ds.DSTableCount = 1;
  ds.DSTables.SetLength(2);
  ds.DSRows.SetLength(2);
  ds.DSValues.SetLength(2);
  ds.DSTables[1].RowCount = 1;
  // Made apart and moved in: resized in place inside the outer array, the row list sets off a
  // known false -Wstringop-overflow of GCC 12 at -O2 (MinGW-w64 x64).
  CheckedArray<TDSRow> rows;
  rows.SetLength(2);
  ds.DSRows[1] = std::move(rows);
  ds.DSValues[1].SetLength(2);
  ds.DSRows[1][1].ValueCount = static_cast<std::int32_t>(values.size());
  ds.DSValues[1][1].SetLength(static_cast<std::int64_t>(values.size()) + 1);
  int v = 1;
  for (const TDSValue& value : values) ds.DSValues[1][1][v++] = value;
  return ds;
}

// The bytes the values of OneRow come out as (after the 33 + 33 + 65 fixed bytes).
std::vector<std::uint8_t> ValueBytes(const DataSet& ds) {
  std::vector<std::uint8_t> all = SerializeDS(ds);
  return {all.begin() + 131, all.end()};
}

TEST(WriterTest, WritesTheSmallestFileBackByteForByte) {
  Bytes file;
  file.Header(1).Table(1, 5).Row(1, 7).Int(42);
  DataSet ds;
  ASSERT_FALSE(ParseDS(file.data(), ds, "t.ds").stopped);
  EXPECT_EQ(SerializeDS(ds), file.data());
}

TEST(WriterTest, NoTablesGivesTheHeaderAlone) {
  DataSet ds;
  for (int i = 0; i < 33; ++i) ds.DSHeader[i] = static_cast<std::uint8_t>(i == 8 ? 0 : 0xA0 + i);
  std::vector<std::uint8_t> out = SerializeDS(ds);
  EXPECT_EQ(out, std::vector<std::uint8_t>(ds.DSHeader.begin(), ds.DSHeader.end()));
}

TEST(WriterTest, ValueEncodings) {
  TDSValue minusOne = testing::IntValue(-1);
  TDSValue big = testing::IntValue(258);
  TDSValue one = testing::FloatValue(1.0f);
  TDSValue abc = testing::TextValue("abc");
  TDSValue empty = testing::TextValue("");
  // fields that do not belong to the kind are written nowhere
  TDSValue none = TDSValue::OfKind(vkNone);
  none.SetIntValue(7);
  none.SetFloatValue(2.0f);
  none.SetStrValue("x", testing::TestArena());
  TDSValue opaque = TDSValue::Opaque();
  opaque.SetIntValue(7);
  TDSValue odd = TDSValue::OfKind(9);
  odd.SetIntValue(7);
  struct Case {
    TDSValue value;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {minusOne, {1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {big, {1, 2, 1, 0, 0}},
      {one, {2, 0, 0, 0x80, 0x3F}},
      {abc, {16, 3, 0, 0, 0, 'a', 'b', 'c', 0}},
      {empty, {16, 0, 0, 0, 0}},
      {none, {4, 0, 0, 0, 0}},
      {opaque, {4, 0, 0, 0, 0}},
      {odd, {4, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.value.Kind()));
    EXPECT_EQ(ValueBytes(OneRow({c.value})), c.bytes);
  }
}

TEST(WriterTest, BlocksWithTextsLabelsAndConditions) {
  DataSet ds = OneRow({});
  ds.DSTables[1].Label = "Cars";
  ds.DSTables[1].Id = 70000;  // wider than the reader keeps: written in full
  ds.DSTables[1].VAiCByte = 0x5A;
  ds.DSTables[1].CondCount = 2;
  ds.DSTables[1].Conds.SetLength(3);
  ds.DSTables[1].Conds[2] = "go";
  TDSRow& row = ds.DSRows[1][1];
  row.SetText(kRowLabel, "L", *ds.Arena);
  row.VAiUByte = 3;
  row.SetText(kRowVAST, "st", *ds.Arena);

  Bytes expected;
  expected.Header(1)
      .Str("NDTBVAEn").U32(1).Str("VAId").U32(70000).Str("VAiC").Raw({0x5A}).Str("VALb").U32(4).Str("Cars").Raw({0})
      .Str("Cond").U32(2).U32(0).Raw({0}).U32(2).Str("go").Raw({0})
      .Str("NDCOVAEn").U32(0).Str("VAId").U32(0).Str("VALb").U32(1).Str("L").Raw({0}).Str("VAiU").Raw({3})
      .Str("VASM").U32(0).Str("VAST").U32(2).Str("st").Raw({0}).Str("VAIC").U32(0).Str("VASC").U32(0);
  EXPECT_EQ(SerializeDS(ds), expected.data());
}

TEST(WriterTest, WritesValueCountValuesEvenWhenTheArrayIsLonger) {
  DataSet ds = OneRow({testing::IntValue(1), testing::IntValue(2)});
  ds.DSRows[1][1].ValueCount = 1;
  EXPECT_EQ(ValueBytes(ds), (std::vector<std::uint8_t>{1, 1, 0, 0, 0}));
}

TEST(WriterTest, CountLargerThanItsArrayIsARangeError) {
  DataSet ds = OneRow({testing::IntValue(1)});
  ds.DSRows[1][1].ValueCount = 2;
  EXPECT_THROW(SerializeDS(ds), RangeError);
  ds = OneRow({});
  ds.DSTables[1].RowCount = 2;
  EXPECT_THROW(SerializeDS(ds), RangeError);
}

// Random models that keep the invariants come back from the reader as they were.
DataSet RandomModel(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto text = [&](int maxLen, bool zeros) {
    std::string s(static_cast<std::size_t>(pick(0, maxLen)), ' ');
    for (char& c : s) c = static_cast<char>(zeros ? pick(0, 255) : pick(1, 255));
    return s;
  };
  DataSet ds;
  for (auto& b : ds.DSHeader) b = static_cast<std::uint8_t>(pick(0, 255));
  ds.DSTableCount = pick(0, 6);
  ds.DSHeader[8] = static_cast<std::uint8_t>(ds.DSTableCount);
  ds.DSTables.SetLength(ds.DSTableCount + 1);
  ds.DSRows.SetLength(ds.DSTableCount + 1);
  ds.DSValues.SetLength(ds.DSTableCount + 1);
  for (int t = 1; t <= ds.DSTableCount; ++t) {
    TDSTable& table = ds.DSTables[t];
    table.RowCount = pick(0, 5);
    table.Id = pick(0, 65535);
    table.VAiCByte = static_cast<std::uint8_t>(pick(0, 255));
    table.Label = text(255, true);
    if (table.RowCount > 0 && pick(0, 1)) {
      table.CondCount = static_cast<std::uint8_t>(pick(1, 4));
      table.Conds.SetLength(table.CondCount + 1);
      for (int c = 1; c <= table.CondCount; ++c) table.Conds[c] = text(20, true);
    }
    ds.DSRows[t].SetLength(table.RowCount + 1);
    ds.DSValues[t].SetLength(table.RowCount + 1);
    for (int r = 1; r <= table.RowCount; ++r) {
      TDSRow& row = ds.DSRows[t][r];
      row.ValueCount = pick(0, 8);
      row.Id = pick(0, 65535);
      row.VAiUByte = static_cast<std::uint8_t>(pick(0, 255));
      row.SetTexts({text(10, true), text(5, true), text(5, true), text(5, true), text(5, true)}, *ds.Arena);
      ds.DSValues[t][r].SetLength(row.ValueCount + 1);
      for (int v = 1; v <= row.ValueCount; ++v) {
        TDSValue& value = ds.DSValues[t][r][v];
        switch (pick(1, 4)) {
          case vkInteger: value = TDSValue::Integer(static_cast<std::int32_t>(rng())); break;
          case vkFloat: value = TDSValue::Float(std::bit_cast<float>(static_cast<std::uint32_t>(rng()))); break;
          case vkString: value = TDSValue::Text(text(40, false), *ds.Arena); break;
          default: value = TDSValue::Opaque(); break;
        }
      }
    }
  }
  return ds;
}

TEST(WriterTest, RandomModelsSurviveWriteAndRead) {
  std::mt19937 rng(20261216);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    DataSet model = RandomModel(rng);
    std::vector<std::uint8_t> bytes = SerializeDS(model);
    DataSet back;
    ASSERT_FALSE(ParseDS(bytes, back, "r.ds").stopped);
    ASSERT_EQ(back, model);
    ASSERT_EQ(SerializeDS(back), bytes);
  }
}

// A large model's bytes are handed on a chunk at a time while the next is made: in order,
// one call at a time, and a failed call stops the writer with its error.
TEST(WriterTest, ChunksAreHandedOnInOrderOneAtATimeAndAFailureStopsTheWriter) {
  Bytes file;
  file.Header(1).Table(3000, 1);
  for (int r = 1; r <= 3000; ++r) {
    file.Row(2, static_cast<std::uint32_t>(r)).Int(r).Text(std::string(1000 + r % 7, static_cast<char>('a' + r % 26)));
  }
  DataSet ds;
  ASSERT_FALSE(ParseDS(file.data(), ds, "big.ds").stopped);
  const std::vector<std::uint8_t>& whole = file.data();

  for (int failAt : {0, 1, 2, -1}) {
    SCOPED_TRACE(failAt);
    std::vector<std::uint8_t> handed;
    std::atomic<int> inside{0};
    int calls = 0;
    bool overlapped = false;
    auto sink = [&](const std::uint8_t* data, std::size_t size) {
      if (inside.fetch_add(1) != 0) overlapped = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const bool fail = calls++ == failAt;
      if (!fail) handed.insert(handed.end(), data, data + size);
      inside.fetch_sub(1);
      if (fail) throw std::runtime_error("disk full");
    };
    if (failAt < 0) {
      SerializeDS(ds, sink);
      EXPECT_EQ(handed, whole);
    } else {
      EXPECT_THROW(SerializeDS(ds, sink), std::runtime_error);
      EXPECT_EQ(calls, failAt + 1);  // nothing more after the failed call
      ASSERT_LE(handed.size(), whole.size());
      EXPECT_TRUE(std::equal(handed.begin(), handed.end(), whole.begin()));
    }
    EXPECT_FALSE(overlapped);
  }
}

TEST(WriterTest, NonStandardBytesBecomeStandardOnRewrite) {
  // Ignored count bytes, a foreign tag, a kind-4 payload and a cut text: each is written
  // the writer's way, and what the model keeps is unchanged.
  Bytes odd;
  odd.Header(1).Str("ndtbVAEn").Raw({1, 0, 7, 7}).Str("VAId").U32(2).Str("VAiC").Raw({0}).Str("VALb").U32(0)
      .Row(3, 1).Raw({4, 9, 9, 9, 9}).Raw({16}).U32(3).Str("a\0b", 3).Raw({0}).Int(1)
      .Str("trailing");
  Bytes standard;
  standard.Header(1).Table(1, 2).Row(3, 1).Raw({4, 0, 0, 0, 0}).Text("a").Int(1);
  DataSet ds;
  ASSERT_FALSE(ParseDS(odd.data(), ds, "odd.ds").stopped);
  EXPECT_EQ(SerializeDS(ds), standard.data());
}

// Every value list of ds decoded, as registration and the dump leave the lists they read.
void DecodeEveryList(DataSet& ds) {
  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    for (std::int32_t r = 1; r < ds.DSValues[t].Length(); ++r) {
      ValueList& values = ds.DSValues[t][r];
      if (values.Length() > 0) values[0];
    }
  }
}

// A row whose values the writer would write back byte for byte is kept as those bytes and
// copied; any other row is read into values and written the writer's way. Both give the
// same file, and the same values when asked.
TEST(KeptRowsTest, ARowIsKeptAsReadOnlyWhenItsBytesAreWhatTheWriterWrites) {
  const std::string longText = "a text longer than eight bytes";
  struct Case {
    const char* name;
    Bytes values;      // of one row of three values
    Bytes written;     // what the writer makes of them
    bool kept;
  } cases[] = {
      {"every kind", Bytes().Int(-5).Float(0x7FC00001).Text(longText), Bytes().Int(-5).Float(0x7FC00001).Text(longText),
       true},
      {"short, empty and opaque", Bytes().Text("short").Text("").Raw({4, 0, 0, 0, 0}),
       Bytes().Text("short").Text("").Raw({4, 0, 0, 0, 0}), true},
      {"an opaque payload", Bytes().Int(1).Raw({4, 1, 2, 3, 4}).Int(3), Bytes().Int(1).Raw({4, 0, 0, 0, 0}).Int(3), false},
      {"a zero byte inside a text", Bytes().Int(1).Raw({16}).U32(3).Str("a\0b", 3).Raw({0}).Int(3),
       Bytes().Int(1).Text("a").Int(3), false},
      {"a text not ended by a zero byte", Bytes().Int(1).Raw({16}).U32(2).Str("ab").Raw({'!'}).Int(3),
       Bytes().Int(1).Text("ab").Int(3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file, want;
    file.Header(1).Table(2, 1).Row(3, 1).Str(std::string(c.values.data().begin(), c.values.data().end())).Row(0, 2);
    want.Header(1).Table(2, 1).Row(3, 1).Str(std::string(c.written.data().begin(), c.written.data().end())).Row(0, 2);
    DataSet ds;
    ASSERT_FALSE(ParseDS(file.data(), ds, "k.ds").stopped);
    EXPECT_EQ(ds.DSValues[1][1].KeptAsRead(), c.kept);
    EXPECT_TRUE(ds.DSValues[1][2].KeptAsRead());  // a row without values
    EXPECT_EQ(SerializeDS(ds), want.data());

    DataSet decoded = ds;
    DecodeEveryList(decoded);
    EXPECT_FALSE(decoded.DSValues[1][1].KeptAsRead());
    EXPECT_TRUE(ds.DSValues[1][1].KeptAsRead() == c.kept);  // the copy decoded its own
    EXPECT_EQ(SerializeDS(decoded), want.data());
    EXPECT_EQ(decoded, ds);
  }
}

TEST(KeptRowsTest, AKeptRowGivesItsValuesAndIsWrittenFromThemOnceOneChanges) {
  const std::string longText(40, 'L');
  Bytes file;
  file.Header(1).Table(1, 1).Row(4, 1).Int(7).Float(0x3FC00000).Text("short").Text(longText);
  DataSet ds;
  ASSERT_FALSE(ParseDS(file.data(), ds, "k.ds").stopped);
  const DataSet copy = ds;
  const ValueList& kept = copy.DSValues[1][1];
  ASSERT_TRUE(kept.KeptAsRead());
  EXPECT_EQ(kept.Length(), 5);
  EXPECT_EQ(kept[1].IntValue(), 7);
  EXPECT_EQ(kept[2].FloatValue(), 1.5f);
  EXPECT_EQ(kept[3].StrValue(), "short");
  EXPECT_EQ(kept[4].StrValue(), longText);
  EXPECT_THROW(kept[5], RangeError);

  ds.DSValues[1][1][1].SetIntValue(8);
  ds.DSValues[1][1][4].SetStrValue("changed", *ds.Arena);
  Bytes changed;
  changed.Header(1).Table(1, 1).Row(4, 1).Int(8).Float(0x3FC00000).Text("short").Text("changed");
  EXPECT_EQ(SerializeDS(ds), changed.data());
  EXPECT_EQ(SerializeDS(copy), file.data());  // the copy's values are its own

  // a count below the kept values writes that many; one above is a range error
  DataSet fewer = copy;
  fewer.DSRows[1][1].ValueCount = 1;
  Bytes one;
  one.Header(1).Table(1, 1).Row(1, 1).Int(7);
  EXPECT_EQ(SerializeDS(fewer), one.data());
  fewer.DSRows[1][1].ValueCount = 5;
  EXPECT_THROW(SerializeDS(fewer), RangeError);
  // a kept row grown by registration keeps its values and writes the new ones
  DataSet grown = copy;
  grown.DSRows[1][1].ValueCount = 5;
  grown.DSValues[1][1].SetLength(6);
  grown.DSValues[1][1][5] = testing::IntValue(9);
  Bytes five;
  five.Header(1).Table(1, 1).Row(5, 1).Int(7).Float(0x3FC00000).Text("short").Text(longText).Int(9);
  EXPECT_EQ(SerializeDS(grown), five.data());
}

// A game folder in a fresh temporary directory with FrontEnd2\FrontEnd.ds in it.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_ / "FrontEnd2");
    Bytes old;
    old.Header(1).Table(1, 5).Row(1, 7).Int(42);
    oldBytes_ = old.data();
    testing::WriteFileBytes(file(), oldBytes_);
    fs_.SetCurrentDir(dir_.string());
  }

  std::filesystem::path file() const { return dir_ / "FrontEnd2" / "FrontEnd.ds"; }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "FrontEnd2")) names.push_back(e.path().filename().string());
    return names;
  }
  // Large enough that the layer writes it in several calls.
  static DataSet NewModel() {
    TDSValue text = testing::TextValue(std::string(1000000, 'n'));
    return OneRow({text, text, text, text, text, text, text, text, text, text});
  }

  testing::TempFolder temp_{"tarvik-writer"};
  const std::filesystem::path dir_ = temp_.path();
  std::vector<std::uint8_t> oldBytes_;
  DiskFileSystem fs_;
};

TEST_F(SaveTest, ReplacesTheFileAndLeavesNothingElse) {
  DataSet ds = OneRow({testing::IntValue(1)});
  using std::filesystem::perms;
  const perms mode = perms::owner_read | perms::owner_write | perms::group_read;  // 0640
  std::filesystem::permissions(file(), mode);
  WriteDS(fs_, ds, "FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(testing::ReadFileBytes(file()), SerializeDS(ds));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FrontEnd.ds"});
#ifndef _WIN32  // Windows keeps attributes, not modes: the file layer's own tests check them
  EXPECT_EQ(std::filesystem::status(file()).permissions(), mode);  // the user's permissions are kept
#endif
}

TEST_F(SaveTest, FindsTheFileWhateverTheCaseOfItsName) {
  std::filesystem::rename(dir_ / "FrontEnd2", dir_ / "frontend2");
  std::filesystem::rename(dir_ / "frontend2" / "FrontEnd.ds", dir_ / "frontend2" / "FRONTEND.DS");
  DataSet ds = OneRow({testing::IntValue(1)});
  WriteDS(fs_, ds, "FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(testing::ReadFileBytes(dir_ / "frontend2" / "FRONTEND.DS"), SerializeDS(ds));
#ifndef _WIN32  // on Windows both spellings name the one folder
  EXPECT_FALSE(std::filesystem::exists(dir_ / "FrontEnd2"));
#endif
}

TEST_F(SaveTest, WriteProtectedFileIsRefusedAndKept) {
  using std::filesystem::perms;
  std::filesystem::permissions(file(), perms::owner_read | perms::group_read | perms::others_read);
  try {
    WriteDS(fs_, NewModel(), "FrontEnd2\\FrontEnd.ds");
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(testing::ReadFileBytes(file()), oldBytes_);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FrontEnd.ds"});
}

TEST_F(SaveTest, AnyFailedStepKeepsTheOldFileAndRemovesTheNewOne) {
  struct Case {
    FileOp op;
    int err;
    int skip;
    const char* text;
  } cases[] = {
      {FileOp::CreateTemp, EACCES, 0, "File access denied"},
      {FileOp::Write, ENOSPC, 0, "Disk full"},
      {FileOp::Write, EIO, 0, "I/O error 1005"},
      {FileOp::Flush, EIO, 0, "I/O error 1005"},
      {FileOp::Close, ENOSPC, 0, "Disk full"},
      {FileOp::Rename, EACCES, 0, "File access denied"},
  };
  FaultInjectingFileSystem faulty(fs_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    faulty.FailOn(c.op, c.err, c.skip);
    try {
      WriteDS(faulty, NewModel(), "FrontEnd2\\FrontEnd.ds");
      FAIL() << "no error";
    } catch (const InOutError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(testing::ReadFileBytes(file()), oldBytes_);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FrontEnd.ds"});
    faulty.Clear();
  }
  // the second of several write calls failing part-way
  faulty.FailOn(FileOp::Write, ENOSPC, 1);
  EXPECT_THROW(WriteDS(faulty, NewModel(), "FrontEnd2\\FrontEnd.ds"), InOutError);
  EXPECT_EQ(faulty.Calls(FileOp::Write), 2);
  EXPECT_EQ(testing::ReadFileBytes(file()), oldBytes_);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"FrontEnd.ds"});

  // and then a save that succeeds
  faulty.Clear();
  WriteDS(faulty, NewModel(), "FrontEnd2\\FrontEnd.ds");
  EXPECT_EQ(testing::ReadFileBytes(file()), SerializeDS(NewModel()));
  EXPECT_GT(faulty.Calls(FileOp::Write), 0);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// Element 0 exists at every level of the model and is never used: whatever it holds, the
// written bytes are the same; and the reader leaves it as a new element starts.
TEST(WriterTest, ElementZeroIsIgnoredAtEveryLevelAndTheReaderLeavesItEmpty) {
  testing::Bytes file;
  file.Header(2)
      .Table(1, 7).Str("Cond").U32(1).U32(1).Str("c").Raw({0})
      .Row(2, 9).Int(5).Text("five")
      .Table(2, 8).Row(1, 10).Float(0x3F800000).Row(0, 11);
  DataSet ds;
  ASSERT_FALSE(ParseDS(file.data(), ds, "zero.ds").stopped);
  ASSERT_EQ(ds.DSTables[1].CondCount, 1);

  const TDSValue emptyValue;
  EXPECT_EQ(ds.DSTables[0], TDSTable{});
  EXPECT_EQ(ds.DSTables[1].Conds[0], "");
  EXPECT_EQ(ds.DSRows[0].Length(), 0);
  EXPECT_EQ(ds.DSValues[0].Length(), 0);
  for (std::int32_t t = 1; t <= 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ds.DSRows[t][0], TDSRow{});
    EXPECT_EQ(ds.DSValues[t][0].Length(), 0);
    for (std::int32_t r = 1; r <= ds.DSTables[t].RowCount; ++r) EXPECT_EQ(ds.DSValues[t][r][0], emptyValue);
  }
  ASSERT_EQ(SerializeDS(ds), file.data());

  // Fill every element 0 with something that would show if it were written.
  const TDSValue junk = testing::TextValue("junk");
  ds.DSTables[0] = TDSTable{3, 4, 5, "junk", 1, {}};
  ds.DSTables[1].Conds[0] = "junk";
  ds.DSRows[0].SetLength(1);
  TDSRow junkRow;
  junkRow.ValueCount = 7;
  junkRow.Id = 7;
  junkRow.VAiUByte = 7;
  junkRow.SetTexts({"junk", "a", "b", "c", "d"}, *ds.Arena);
  ds.DSRows[0][0] = junkRow;
  ds.DSValues[0].SetLength(1);
  ds.DSValues[0][0].SetLength(1);
  ds.DSValues[0][0][0] = junk;
  for (std::int32_t t = 1; t <= 2; ++t) {
    ds.DSRows[t][0] = junkRow;
    ds.DSValues[t][0].SetLength(2);
    ds.DSValues[t][0][1] = junk;
    for (std::int32_t r = 1; r <= ds.DSTables[t].RowCount; ++r) ds.DSValues[t][r][0] = junk;
  }
  EXPECT_EQ(SerializeDS(ds), file.data());
}

}  // namespace
}  // namespace tarvik
