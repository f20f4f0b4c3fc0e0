#pragma once
// A small front-end data set that holds every piece of the format at least once, with the
// offsets of the fields that the bad-input sweeps change. Built byte by byte, so the tests
// can say exactly what each changed byte must lead to.
//
//   header   3 tables, uninterpreted header bytes not zero
//   table 1  id 1, label "Autos", no "Cond" block, 2 rows
//     row 1  id 10, label "R1", VAiU 1, VASM "sm", VAIC "i\0c" (a zero byte inside a row
//            text), 6 values: -1, 1.0f, "abc", kind 4, "", 0 (the last with a zero payload)
//     row 2  id 11, no values
//   table 2  id 2, no rows: the next table block follows its label at once
//   table 3  id 65535, label "T3", a "Cond" block with an empty text and "c2", 1 row
//     row 1  id 30, VAST "t", 4 values: 7, -pi, kind 4, "xyz" (the last bytes of the file)
//
// Everything from the start of table 3 to the end of the file is shorter than 255 bytes,
// so a length of 255 anywhere in table 3 must run past the end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_builder.h"

namespace tarvik::testing {

struct ValueAt {
  std::size_t offset;  // of the tag byte
  int table, row, value;
};

struct RichFixture {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> tableEnd;  // tableEnd[t-1]: offset just after table t's last byte
  std::vector<ValueAt> values;        // every value of the file, in file order

  // Offsets of single fields (of their first byte).
  std::size_t table3RowCount = 0;
  std::size_t table3Id = 0;
  std::size_t table3LabelLength = 0;
  std::size_t condCount = 0;
  std::size_t cond2Length = 0;
  std::size_t table3RowValueCount = 0;
  std::size_t table3RowLabelLength = 0;
  std::size_t table3RowVastLength = 0;
  std::size_t lastTextLength = 0;    // "xyz", the last value of the file
  std::size_t firstTextLength = 0;   // "abc", table 1 row 1 value 3
  std::size_t zeroPayloadTag = 0;    // table 1 row 1 value 6: the integer 0
};

inline RichFixture MakeRichFixture() {
  RichFixture f;
  Bytes b;
  auto here = [&] { return b.size(); };
  auto value = [&](int t, int r, int v) { f.values.push_back({here(), t, r, v}); };

  b.Str("FEDS").Raw({2, 0, 0, 0}).Raw({3}).Str("Brennvale front end").Raw({0, 0, 7, 0, 0});

  // table 1
  b.Str("NDTBVAEn").U32(2).Str("VAId").U32(1).Str("VAiC").Raw({0x5A}).Str("VALb").U32(5).Str("Autos").Raw({0});
  b.Str("NDCOVAEn").U32(6).Str("VAId").U32(10).Str("VALb").U32(2).Str("R1").Raw({0});
  b.Str("VAiU").Raw({1}).Str("VASM").U32(2).Str("sm").Raw({0});
  b.Str("VAST").U32(0).Str("VAIC").U32(3).Str(std::string("i\0c", 3)).Raw({0}).Str("VASC").U32(0);
  value(1, 1, 1);
  b.Int(-1);
  value(1, 1, 2);
  b.Float(0x3F800000);
  value(1, 1, 3);
  f.firstTextLength = here() + 1;
  b.Text("abc");
  value(1, 1, 4);
  b.Raw({4, 0, 0, 0, 0});
  value(1, 1, 5);
  b.Text("");
  value(1, 1, 6);
  f.zeroPayloadTag = here();
  b.Int(0);
  b.Row(0, 11);
  f.tableEnd.push_back(here());

  // table 2
  b.Table(0, 2);
  f.tableEnd.push_back(here());

  // table 3
  b.Str("NDTBVAEn");
  f.table3RowCount = here();
  b.U32(1).Str("VAId");
  f.table3Id = here();
  b.U32(65535).Str("VAiC").Raw({0}).Str("VALb");
  f.table3LabelLength = here();
  b.U32(2).Str("T3").Raw({0});
  b.Str("Cond");
  f.condCount = here();
  b.U32(2);
  b.U32(0).Raw({0});
  f.cond2Length = here();
  b.U32(2).Str("c2").Raw({0});
  b.Str("NDCOVAEn");
  f.table3RowValueCount = here();
  b.U32(4).Str("VAId").U32(30).Str("VALb");
  f.table3RowLabelLength = here();
  b.U32(0).Str("VAiU").Raw({0}).Str("VASM").U32(0).Str("VAST");
  f.table3RowVastLength = here();
  b.U32(1).Str("t").Raw({0}).Str("VAIC").U32(0).Str("VASC").U32(0);
  value(3, 1, 1);
  b.Int(7);
  value(3, 1, 2);
  b.Float(0xC0490FDB);
  value(3, 1, 3);
  b.Raw({4, 0, 0, 0, 0});
  value(3, 1, 4);
  f.lastTextLength = here() + 1;
  b.Text("xyz");
  f.tableEnd.push_back(here());

  f.bytes = b.data();
  return f;
}

}  // namespace tarvik::testing
