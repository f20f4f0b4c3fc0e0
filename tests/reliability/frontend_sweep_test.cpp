// Bad input for the front-end reader, byte by byte: a valid file cut at every offset, every
// tag byte at every value, counts and lengths at their limits, every byte set to the values
// that most often break parsers. Each must give the reader's own outcome, never a crash,
// a hang or a read outside the bytes (the sanitizer build checks the last).

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dataset/reader.h"
#include "dataset/writer.h"
#include "platform/disk_file_system.h"
#include "support/temp_folder.h"
#include "tests/reliability/parse_outcome.h"
#include "tests/reliability/rich_fixture.h"

namespace tarvik {
namespace {

using testing::MakeRichFixture;
using testing::Outcome;
using testing::OutcomeName;
using testing::ParseBytes;
using testing::ParseResult;
using testing::RichFixture;
using testing::SameTable;

const RichFixture& Fixture() {
  static const RichFixture f = MakeRichFixture();
  return f;
}

const DataSet& FullModel() {
  static const DataSet ds = [] {
    ParseResult r = ParseBytes(Fixture().bytes);
    if (r.outcome != Outcome::kRead) throw std::logic_error("the fixture does not read");
    return r.ds;
  }();
  return ds;
}

TEST(FrontEndSweepTest, TheFixtureReadsAsBuiltAndWritesBackByteForByte) {
  const DataSet& ds = FullModel();
  ASSERT_EQ(ds.DSTableCount, 3);
  EXPECT_EQ(ds.DSTables[1].Label, "Autos");
  EXPECT_EQ(ds.DSTables[1].VAiCByte, 0x5A);
  EXPECT_EQ(ds.DSRows[1][1].VAICText(), std::string("i\0c", 3));
  EXPECT_EQ(ds.DSValues[1][1][1].IntValue(), -1);
  EXPECT_EQ(ds.DSValues[1][1][3].StrValue(), "abc");
  EXPECT_EQ(ds.DSValues[1][1][4].Kind(), vkOpaque);
  EXPECT_EQ(ds.DSValues[1][1][5].Kind(), vkString);
  EXPECT_EQ(ds.DSRows[1][2].ValueCount, 0);
  EXPECT_EQ(ds.DSTables[2].RowCount, 0);
  EXPECT_EQ(ds.DSTables[3].Id, 65535);
  ASSERT_EQ(ds.DSTables[3].CondCount, 2);
  EXPECT_EQ(ds.DSTables[3].Conds[1], "");
  EXPECT_EQ(ds.DSTables[3].Conds[2], "c2");
  EXPECT_EQ(ds.DSValues[3][1][4].StrValue(), "xyz");
  EXPECT_EQ(SerializeDS(ds), Fixture().bytes);
  EXPECT_LT(Fixture().bytes.size() - Fixture().tableEnd[1], 255u);
}

// Every cut of the file, from nothing to one byte short, is "Read beyond end of file"; the
// tables wholly before the cut are kept as the full file has them.
TEST(FrontEndSweepTest, CutAtEveryOffsetIsReadBeyondEndAndKeepsWholeTables) {
  const std::vector<std::uint8_t>& full = Fixture().bytes;
  int cuts = 0;
  for (std::size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE("cut to " + std::to_string(len) + " bytes");
    ParseResult r = ParseBytes({full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len)});
    ASSERT_EQ(r.outcome, Outcome::kReadBeyondEnd) << OutcomeName(r.outcome);
    EXPECT_EQ(r.message, "Read beyond end of file");
    EXPECT_EQ(r.ioCode, 100);
    EXPECT_EQ(r.path, "FrontEnd.ds");
    if (len >= kDSHeaderSize) {
      EXPECT_EQ(r.ds.DSTableCount, 3);
      for (int t = 1; t <= 3; ++t) {
        if (Fixture().tableEnd[t - 1] <= len) {
          EXPECT_TRUE(SameTable(r.ds, FullModel(), t)) << "table " << t;
        }
      }
    }
    ++cuts;
  }
  EXPECT_EQ(cuts, static_cast<int>(full.size()));
  RecordProperty("offsets_cut", cuts);
}

// A tag byte outside the format at any value stops the reading there, quietly: the result
// names the place, what came before is kept, the rest is zero.
TEST(FrontEndSweepTest, EveryForeignTagAtEveryValueStopsExactlyThere) {
  const DataSet& full = FullModel();
  int tried = 0;
  for (const testing::ValueAt& at : Fixture().values) {
    for (int tag = 0; tag < 256; ++tag) {
      if (tag == 1 || tag == 2 || tag == 4 || tag == 16) continue;
      SCOPED_TRACE("tag " + std::to_string(tag) + " at offset " + std::to_string(at.offset));
      std::vector<std::uint8_t> bytes = Fixture().bytes;
      bytes[at.offset] = static_cast<std::uint8_t>(tag);
      ParseResult r = ParseBytes(bytes);
      ++tried;
      ASSERT_EQ(r.outcome, Outcome::kEarlyStop) << OutcomeName(r.outcome);
      EXPECT_EQ(r.stop.offset, static_cast<std::int64_t>(at.offset));
      EXPECT_EQ(r.stop.tag, tag);
      EXPECT_EQ(r.stop.table, at.table);
      EXPECT_EQ(r.stop.row, at.row);
      EXPECT_EQ(r.stop.value, at.value);

      const DataSet& ds = r.ds;
      EXPECT_EQ(ds.DSHeader, full.DSHeader);
      ASSERT_EQ(ds.DSTableCount, 3);
      for (int t = 1; t < at.table; ++t) EXPECT_TRUE(SameTable(ds, full, t)) << "table " << t;
      EXPECT_EQ(ds.DSTables[at.table], full.DSTables[at.table]);
      for (int rr = 1; rr < at.row; ++rr) EXPECT_EQ(ds.DSValues[at.table][rr], full.DSValues[at.table][rr]);
      EXPECT_EQ(ds.DSRows[at.table][at.row], full.DSRows[at.table][at.row]);
      const ValueList& vals = ds.DSValues[at.table][at.row];
      for (int v = 1; v <= full.DSRows[at.table][at.row].ValueCount; ++v) {
        if (v < at.value) {
          EXPECT_EQ(vals[v], full.DSValues[at.table][at.row][v]) << "value " << v;
        } else {
          EXPECT_EQ(vals[v], TDSValue{}) << "value " << v;
        }
      }
      for (int rr = at.row + 1; rr <= full.DSTables[at.table].RowCount; ++rr) {
        EXPECT_EQ(ds.DSRows[at.table][rr], TDSRow{}) << "row " << rr;
      }
      for (int t = at.table + 1; t <= 3; ++t) EXPECT_EQ(ds.DSTables[t], TDSTable{}) << "table " << t;
    }
  }
  EXPECT_EQ(tried, 252 * static_cast<int>(Fixture().values.size()));
  RecordProperty("tags_tried", tried);
}

// Where the payload is four zero bytes, each of the format's four tags reads one value of
// its own kind and the rest of the file reads as before.
TEST(FrontEndSweepTest, TheFormatsFourTagsOverAZeroPayload) {
  struct Case {
    std::uint8_t tag;
    TDSValue expected;
  } cases[] = {
      {1, TDSValue::Integer(0)},
      {2, TDSValue::Float(0.0f)},
      {4, TDSValue::Opaque()},
      {16, TDSValue::OfKind(vkString)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tag));
    std::vector<std::uint8_t> bytes = Fixture().bytes;
    bytes[Fixture().zeroPayloadTag] = c.tag;
    ParseResult r = ParseBytes(bytes);
    ASSERT_EQ(r.outcome, Outcome::kRead) << OutcomeName(r.outcome);
    DataSet expected = FullModel();
    expected.DSValues[1][1][6] = c.expected;
    EXPECT_EQ(r.ds, expected);
  }
}

// Counts, ids and lengths set to 0, 255, 256, 65535 and beyond; the value text length, the
// one signed field, also negative. Table 3 is the file's last table, so what follows a field
// there is short and every outcome below follows from the fixture's bytes.
TEST(FrontEndSweepTest, CountsAndLengthsAtTheirLimits) {
  const RichFixture& f = Fixture();
  const DataSet& full = FullModel();
  using Check = std::function<void(const DataSet&)>;
  auto same = [&](const DataSet& ds) { EXPECT_EQ(ds, full); };
  struct Case {
    const char* field;
    std::size_t offset;
    int width;  // 1 or 4 bytes
    std::uint32_t value;
    Outcome outcome;
    Check check;
  };
  const auto rangeErr = Outcome::kRangeError, beyond = Outcome::kReadBeyondEnd, read = Outcome::kRead,
             damaged = Outcome::kDamaged;
  const std::uint32_t minus1 = 0xFFFFFFFFu, intMin = 0x80000000u, intMax = 0x7FFFFFFFu;
  const Case cases[] = {
      {"table count", 8, 1, 0, read, [](const DataSet& ds) {
         EXPECT_EQ(ds.DSTableCount, 0);
         EXPECT_EQ(ds.DSTables.Length(), 1);
       }},
      {"table count", 8, 1, 2, read, [&](const DataSet& ds) {
         ASSERT_EQ(ds.DSTableCount, 2);
         EXPECT_TRUE(SameTable(ds, full, 1) && SameTable(ds, full, 2));
       }},
      {"table count", 8, 1, 255, beyond, [&](const DataSet& ds) {
         EXPECT_EQ(ds.DSTableCount, 255);
         for (int t = 1; t <= 3; ++t) EXPECT_TRUE(SameTable(ds, full, t));
       }},
      {"row count", f.table3RowCount, 4, 0, read, [](const DataSet& ds) {
         EXPECT_EQ(ds.DSTables[3].RowCount, 0);
         EXPECT_EQ(ds.DSTables[3].CondCount, 0);  // no "Cond" block is looked for
       }},
      {"row count", f.table3RowCount, 4, 2, beyond, nullptr},
      {"row count", f.table3RowCount, 4, 255, beyond, nullptr},
      {"row count", f.table3RowCount, 4, 256, beyond, nullptr},
      {"row count", f.table3RowCount, 4, 65535, beyond, nullptr},
      {"row count", f.table3RowCount, 4, 0x00010001, read, same},  // only the low 16 bits count
      {"table id", f.table3Id, 4, 0, read, [](const DataSet& ds) { EXPECT_EQ(ds.DSTables[3].Id, 0); }},
      {"table id", f.table3Id, 4, 0x12345678, read, [](const DataSet& ds) { EXPECT_EQ(ds.DSTables[3].Id, 0x5678); }},
      // "T3\0C" then becomes a "Cond" tag and "on" its count, 28271
      {"table label length", f.table3LabelLength, 4, 0, rangeErr, nullptr},
      {"table label length", f.table3LabelLength, 4, 255, beyond, nullptr},
      {"table label length", f.table3LabelLength, 4, 256, rangeErr, nullptr},  // the low byte is 0
      {"table label length", f.table3LabelLength, 4, 258, read, same},
      {"cond count", f.condCount, 4, 255, beyond, nullptr},
      {"cond count", f.condCount, 4, 256, rangeErr, nullptr},
      {"cond count", f.condCount, 4, 65535, rangeErr, nullptr},
      {"cond count", f.condCount, 4, 0x00010002, read, same},
      {"cond text length", f.cond2Length, 4, 255, beyond, nullptr},
      {"cond text length", f.cond2Length, 4, 256, beyond, nullptr},
      {"cond text length", f.cond2Length, 4, 65535, beyond, nullptr},
      {"cond text length", f.cond2Length, 4, 0x00010002, read, same},
      {"value count", f.table3RowValueCount, 4, 0, read, [](const DataSet& ds) {
         EXPECT_EQ(ds.DSRows[3][1].ValueCount, 0);
         EXPECT_EQ(ds.DSValues[3][1].Length(), 1);
       }},
      {"value count", f.table3RowValueCount, 4, 3, read, [&](const DataSet& ds) {
         ASSERT_EQ(ds.DSRows[3][1].ValueCount, 3);
         for (int v = 1; v <= 3; ++v) EXPECT_EQ(ds.DSValues[3][1][v], full.DSValues[3][1][v]);
       }},
      {"value count", f.table3RowValueCount, 4, 255, beyond, nullptr},
      {"value count", f.table3RowValueCount, 4, 256, beyond, nullptr},
      {"value count", f.table3RowValueCount, 4, 65535, beyond, nullptr},
      {"value count", f.table3RowValueCount, 4, 0x00010004, read, same},
      {"row label length", f.table3RowLabelLength, 4, 255, beyond, nullptr},
      {"row label length", f.table3RowLabelLength, 4, 256, read, same},
      // "t\0VAIC" then makes the next length 'I', 73, with 34 bytes left
      {"VAST length", f.table3RowVastLength, 4, 0, beyond, nullptr},
      {"VAST length", f.table3RowVastLength, 4, 255, beyond, nullptr},
      {"VAST length", f.table3RowVastLength, 4, 257, read, same},
      {"last text length", f.lastTextLength, 4, 0, read, [](const DataSet& ds) {
         EXPECT_EQ(ds.DSValues[3][1][4].Kind(), vkString);
         EXPECT_EQ(ds.DSValues[3][1][4].StrValue(), "");
       }},
      {"last text length", f.lastTextLength, 4, 2, read, [](const DataSet& ds) {
         EXPECT_EQ(ds.DSValues[3][1][4].StrValue(), "xy");
       }},
      {"last text length", f.lastTextLength, 4, 255, beyond, nullptr},
      {"last text length", f.lastTextLength, 4, 256, beyond, nullptr},
      {"last text length", f.lastTextLength, 4, 65535, beyond, nullptr},
      {"last text length", f.lastTextLength, 4, 1023999, beyond, nullptr},  // would fit the buffer
      {"last text length", f.lastTextLength, 4, 1024000, damaged, nullptr},
      {"last text length", f.lastTextLength, 4, intMax, damaged, nullptr},
      {"last text length", f.lastTextLength, 4, minus1, damaged, nullptr},
      {"last text length", f.lastTextLength, 4, intMin, damaged, nullptr},
      {"first text length", f.firstTextLength, 4, minus1, damaged, nullptr},
      {"first text length", f.firstTextLength, 4, 1024000, damaged, nullptr},
      {"first text length", f.firstTextLength, 4, 65535, beyond, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    std::vector<std::uint8_t> bytes = f.bytes;
    for (int i = 0; i < c.width; ++i) bytes[c.offset + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
    ParseResult r = ParseBytes(bytes);
    ASSERT_EQ(r.outcome, c.outcome) << OutcomeName(r.outcome) << " " << r.message;
    switch (c.outcome) {
      case Outcome::kReadBeyondEnd:
        EXPECT_EQ(r.message, "Read beyond end of file");
        EXPECT_EQ(r.path, "FrontEnd.ds");
        if (c.offset > f.tableEnd[1]) {
          EXPECT_TRUE(SameTable(r.ds, full, 1) && SameTable(r.ds, full, 2));
        }
        break;
      case Outcome::kRangeError:
        EXPECT_EQ(r.message, "Range check error");
        break;
      case Outcome::kDamaged:
        EXPECT_EQ(r.path, "FrontEnd.ds");
        EXPECT_EQ(r.offset, static_cast<std::int64_t>(c.offset));
        EXPECT_NE(r.message.find("FrontEnd.ds"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("offset " + std::to_string(c.offset)), std::string::npos) << r.message;
        break;
      default:
        break;
    }
    if (c.check) c.check(r.ds);
  }
}

// Every byte of the file set in turn to 0x00, 0x01, 0x10, 0x7F, 0x80 and 0xFF: the reader
// gives one of its own outcomes, and a file it reads whole survives a write and a second
// read unchanged, with a second write byte-identical to the first.
TEST(FrontEndSweepTest, EveryByteAtItsExtremesGivesAnOutcomeAndReadFilesRoundTrip) {
  const std::uint8_t extremes[] = {0x00, 0x01, 0x10, 0x7F, 0x80, 0xFF};
  int tried = 0, readWhole = 0;
  for (std::size_t at = 0; at < Fixture().bytes.size(); ++at) {
    for (std::uint8_t b : extremes) {
      std::vector<std::uint8_t> bytes = Fixture().bytes;
      if (bytes[at] == b) continue;
      bytes[at] = b;
      SCOPED_TRACE("byte " + std::to_string(at) + " = " + std::to_string(b));
      ParseResult r = ParseBytes(bytes);  // an exception of another kind fails the test
      ++tried;
      if (r.outcome != Outcome::kRead) continue;
      ++readWhole;
      std::vector<std::uint8_t> written = SerializeDS(r.ds);
      ParseResult again = ParseBytes(written);
      ASSERT_EQ(again.outcome, Outcome::kRead) << OutcomeName(again.outcome);
      ASSERT_EQ(again.ds, r.ds);
      ASSERT_EQ(SerializeDS(again.ds), written);
    }
  }
  EXPECT_GT(readWhole, 0);
  RecordProperty("bytes_changed", tried);
}

// Through the file layer the cut file's error names the file it came from.
TEST(FrontEndSweepTest, ACutFileOnDiskNamesItself) {
  testing::TempFolder dir("tarvik-sweep");
  const std::vector<std::uint8_t>& full = Fixture().bytes;
  dir.WriteFile("FrontEnd2/FrontEnd.ds", testing::FileBytes(full.begin(), full.end() - 1));
  DiskFileSystem fs;
  fs.SetCurrentDir(dir.Path());
  DataSet ds;
  try {
    OpenDS(fs, ds, "FrontEnd2\\FrontEnd.ds");
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "Read beyond end of file");
    EXPECT_EQ(e.Path(), "FrontEnd2\\FrontEnd.ds");
  }
  EXPECT_TRUE(SameTable(ds, FullModel(), 1));
}

}  // namespace
}  // namespace tarvik
