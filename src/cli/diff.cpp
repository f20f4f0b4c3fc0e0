// tarvik-ds diff [--json] A B: what differs between two data sets, value by value.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/game_commands.h"
#include "cli/help.h"
#include "cli/text_format.h"
#include "dataset/reader.h"
#include "platform/platform.h"

namespace tarvik::cli {

namespace {

// Reads two data sets to their end, compares them position by position and prints what differs.
// Load fills one Loaded per file, Differ walks the header, tables, rows and values and collects
// Difference records, and PrintText or PrintJson writes them out. Both renderings of a side are
// built while comparing, so the printers need no access to the data sets. Items are matched by
// index and not by id, so a row inserted in the middle can also show up as changes in the rows
// after it.
constexpr const char* kPrefix = "tarvik-ds diff: ";

// One side of a difference, as text and as JSON; absent where the other side has
// something this one lacks.
struct Side {
  bool present = false;
  std::string text;
  // Holds a complete JSON value, since PrintJson writes it out without quoting or escaping.
  std::string json;
};

Side Absent() { return {false, "absent", "null"}; }
Side Number(std::int64_t n) { return {true, std::to_string(n), std::to_string(n)}; }
Side Text(std::string_view s) {
  const std::string text(s);
  return {true, Quoted(text), JsonString(text)};
}
// The text form is hexadecimal and the JSON form decimal, as JSON has no hexadecimal numbers: 10
// gives 0x0A and 10.
Side Byte(std::uint8_t b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return {true, buf, std::to_string(b)};
}

// The one place the diff reads a value: its kind, and the field of that kind, which is
// all the file holds of it (an opaque value's four bytes are not kept).
struct ValueLook {
  std::uint8_t kind = vkNone;
  std::int32_t integer = 0;
  float single = 0.0f;
  // A view that owns no characters, so what it points at must outlive this object.
  std::string_view text = {};

  // Only the field that belongs to the kind is compared. Kinds without such a field are equal as
  // soon as the kinds match, so two opaque values never show as different.
  bool operator==(const ValueLook& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
      case vkInteger: return integer == o.integer;
      // Comparing bits instead of numbers makes 0.0 and -0.0 differ, and lets a NaN equal another
      // NaN with the same bits, which == on floats would not.
      case vkFloat: return std::bit_cast<std::uint32_t>(single) == std::bit_cast<std::uint32_t>(o.single);
      case vkString: return text == o.text;
      default: return true;
    }
  }
};

// Calls just the accessor that fits the kind; the other fields keep their defaults.
ValueLook Look(const TDSValue& v) {
  switch (v.Kind()) {
    case vkInteger: return {.kind = v.Kind(), .integer = v.IntValue()};
    case vkFloat: return {.kind = v.Kind(), .single = v.FloatValue()};
    case vkString: return {.kind = v.Kind(), .text = v.StrValue()};
    default: return {.kind = v.Kind()};
  }
}

Side Value(const ValueLook& v) {
  switch (v.kind) {
    case vkInteger: return {true, "int " + std::to_string(v.integer), "{\"kind\":\"int\",\"value\":" + std::to_string(v.integer) + "}"};
    case vkFloat:
      // JSON has no infinity or NaN, so such a float gets null as its value and can only be told
      // apart by its bits.
      return {true, "float " + FloatText(v.single) + " (" + FloatBits(v.single) + ")",
              "{\"kind\":\"float\",\"value\":" + (std::isfinite(v.single) ? FloatText(v.single) : "null") +
                  ",\"bits\":\"" + FloatBits(v.single) + "\"}"};
    case vkString: {
      std::string s(v.text);
      return {true, "text " + Quoted(s), "{\"kind\":\"text\",\"value\":" + JsonString(s) + "}"};
    }
    case vkOpaque: return {true, "opaque", "{\"kind\":\"opaque\"}"};
    default: return {true, "none", "{\"kind\":\"none\"}"};
  }
}

struct Difference {
  std::int32_t table = 0;  // 0 where the difference is not inside a table
  std::int32_t row = 0;
  std::int32_t value = 0;
  // -1 means unset, because 0 is a valid header index.
  std::int32_t headerByte = -1;
  std::string field = {};  // what differs: "tables", "rows", "label", "value", ...
  Side a = {};
  Side b = {};
};

// A data set as read, and the bytes after its last table, which no table holds.
struct Loaded {
  DataSet ds;
  std::int64_t trailingOffset = 0;
  std::vector<std::uint8_t> trailing;
};

// Keeps references to both Loaded objects, which must outlive it. Run moves the collected list
// out, so a Differ is meant for one run.
class Differ {
 public:
  Differ(const Loaded& a, const Loaded& b) : a_(a.ds), b_(b.ds), aFile_(a), bFile_(b) {}

  std::vector<Difference> Run() {
    // Byte 8 is the table count, reported as such below.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kDSHeaderSize); ++i) {
      if (i != 8 && a_.DSHeader[i] != b_.DSHeader[i]) {
        Add({.headerByte = i, .field = "header byte", .a = Byte(a_.DSHeader[i]), .b = Byte(b_.DSHeader[i])});
      }
    }
    Compare({}, "tables", a_.DSTableCount, b_.DSTableCount);
    // Tables count from 1 and the walk goes to the larger count. With 3 tables in A and 5 in B,
    // the count is reported as 3 -> 5, then tables 4 and 5 are each reported whole as absent in A.
    for (std::int32_t t = 1; t <= std::max(a_.DSTableCount, b_.DSTableCount); ++t) {
      if (t > a_.DSTableCount || t > b_.DSTableCount) {
        // t never exceeds the larger count, so at most one side lacks the table and the other can
        // be indexed.
        const DataSet& has = t > a_.DSTableCount ? b_ : a_;
        Side table = {true, TableSummary(has, t), TableJson(has, t)};
        Add({.table = t, .field = "table", .a = t > a_.DSTableCount ? Absent() : table,
             .b = t > b_.DSTableCount ? Absent() : table});
        continue;
      }
      CompareTable(t);
    }
    CompareTrailing();
    return std::move(found_);
  }

 private:
  static std::string TableSummary(const DataSet& ds, std::int32_t t) {
    const TDSTable& table = ds.DSTables[t];
    return "table (id " + std::to_string(table.Id) + ", " + std::to_string(table.RowCount) + " rows, label " +
           Quoted(table.Label) + ")";
  }
  static std::string TableJson(const DataSet& ds, std::int32_t t) {
    const TDSTable& table = ds.DSTables[t];
    return "{\"id\":" + std::to_string(table.Id) + ",\"rowCount\":" + std::to_string(table.RowCount) +
           ",\"label\":" + JsonString(table.Label) + "}";
  }
  static std::string RowSummary(const TDSRow& row) {
    return "row (id " + std::to_string(row.Id) + ", " + std::to_string(row.ValueCount) + " values, label " +
           Quoted(std::string(row.Label())) + ")";
  }
  static std::string RowJson(const TDSRow& row) {
    return "{\"id\":" + std::to_string(row.Id) + ",\"valueCount\":" + std::to_string(row.ValueCount) +
           ",\"label\":" + JsonString(std::string(row.Label())) + "}";
  }

  void Add(Difference d) { found_.push_back(std::move(d)); }

  // Takes the position by value, so callers can pass the same one for field after field while each
  // call fills in its own copy. Equal values add nothing.
  void Compare(Difference where, const char* field, std::int64_t a, std::int64_t b) {
    if (a == b) return;
    where.field = field;
    where.a = Number(a);
    where.b = Number(b);
    Add(std::move(where));
  }
  void Compare(Difference where, const char* field, std::string_view a, std::string_view b) {
    if (a == b) return;
    where.field = field;
    where.a = Text(a);
    where.b = Text(b);
    Add(std::move(where));
  }

  static Side Trailing(const Loaded& file) {
    if (file.trailing.empty()) return Absent();
    const std::string n = std::to_string(file.trailing.size());
    const std::string at = std::to_string(file.trailingOffset);
    return {true, n + (file.trailing.size() == 1 ? " byte" : " bytes") + " at offset " + at,
            "{\"offset\":" + at + ",\"bytes\":" + n + "}"};
  }

  // Bytes after the last table: their count, and whether they are the same bytes.
  void CompareTrailing() {
    const std::vector<std::uint8_t>& a = aFile_.trailing;
    const std::vector<std::uint8_t>& b = bFile_.trailing;
    // Only the bytes count: the same trailing bytes at different offsets are no difference.
    if (a == b) return;
    Difference d{.field = "bytes after the last table", .a = Trailing(aFile_), .b = Trailing(bFile_)};
    // The three-iterator std::mismatch needs b to be at least as long as a. With equal sizes and
    // unequal contents it must stop at a real byte, and neither side is empty, so both JSON forms
    // are objects.
    if (a.size() == b.size()) {
      const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
      // The offset is counted in B's file: trailing bytes that start at 100 and first differ in
      // their third byte give 102.
      d.b.text += ", other bytes from offset " + std::to_string(bFile_.trailingOffset + at);
      // Inserts before the closing brace, so {"offset":100,"bytes":4} becomes
      // {"offset":100,"bytes":4,"differFrom":102}.
      d.b.json.insert(d.b.json.size() - 1, ",\"differFrom\":" + std::to_string(bFile_.trailingOffset + at));
    }
    Add(std::move(d));
  }

  void CompareTable(std::int32_t t) {
    const TDSTable& ta = a_.DSTables[t];
    const TDSTable& tb = b_.DSTables[t];
    const Difference at{.table = t};
    Compare(at, "id", ta.Id, tb.Id);
    Compare(at, "label", ta.Label, tb.Label);
    Compare(at, "VAiC byte", ta.VAiCByte, tb.VAiCByte);
    Compare(at, "conditions", ta.CondCount, tb.CondCount);
    // Only conditions that both tables have are compared; extra ones show up just in the count
    // above.
    for (int c = 1; c <= std::min(ta.CondCount, tb.CondCount); ++c) {
      Compare(at, ("condition " + std::to_string(c)).c_str(), ta.Conds[c], tb.Conds[c]);
    }
    Compare(at, "rows", ta.RowCount, tb.RowCount);
    for (std::int32_t r = 1; r <= std::max(ta.RowCount, tb.RowCount); ++r) {
      if (r > ta.RowCount || r > tb.RowCount) {
        const TDSRow& row = (r > ta.RowCount ? b_ : a_).DSRows[t][r];
        Side side = {true, RowSummary(row), RowJson(row)};
        // A row that one side lacks is reported once as a summary, and its values are not listed
        // one by one.
        Add({.table = t, .row = r, .field = "row", .a = r > ta.RowCount ? Absent() : side,
             .b = r > tb.RowCount ? Absent() : side});
        continue;
      }
      CompareRow(t, r);
    }
  }

  void CompareRow(std::int32_t t, std::int32_t r) {
    const TDSRow& ra = a_.DSRows[t][r];
    const TDSRow& rb = b_.DSRows[t][r];
    const Difference at{.table = t, .row = r};
    Compare(at, "id", ra.Id, rb.Id);
    Compare(at, "label", ra.Label(), rb.Label());
    Compare(at, "VAiU byte", ra.VAiUByte, rb.VAiUByte);
    Compare(at, "VASM text", ra.VASMText(), rb.VASMText());
    Compare(at, "VAST text", ra.VASTText(), rb.VASTText());
    Compare(at, "VAIC text", ra.VAICText(), rb.VAICText());
    Compare(at, "VASC text", ra.VASCText(), rb.VASCText());
    Compare(at, "values", ra.ValueCount, rb.ValueCount);
    // Runs to the longer row, so surplus values are each reported against an absent side. The
    // branches below index a row only up to its own value count.
    for (std::int32_t v = 1; v <= std::max(ra.ValueCount, rb.ValueCount); ++v) {
      Difference d{.table = t, .row = r, .value = v, .field = "value"};
      if (v > ra.ValueCount) {
        d.a = Absent();
        d.b = Value(Look(b_.DSValues[t][r][v]));
      } else if (v > rb.ValueCount) {
        d.a = Value(Look(a_.DSValues[t][r][v]));
        d.b = Absent();
      } else {
        ValueLook va = Look(a_.DSValues[t][r][v]);
        ValueLook vb = Look(b_.DSValues[t][r][v]);
        if (va == vb) continue;
        d.a = Value(va);
        d.b = Value(vb);
      }
      Add(std::move(d));
    }
  }

  const DataSet& a_;
  const DataSet& b_;
  const Loaded& aFile_;
  const Loaded& bFile_;
  std::vector<Difference> found_;
};

// Builds the position from the outside in, such as "table 6 row 1 value 5". The result is empty
// for differences of the whole file, such as the table count or the trailing bytes.
std::string Where(const Difference& d) {
  if (d.headerByte >= 0) return "header byte " + std::to_string(d.headerByte);
  std::string where;
  if (d.table > 0) where = "table " + std::to_string(d.table);
  if (d.row > 0) where += " row " + std::to_string(d.row);
  if (d.value > 0) where += " value " + std::to_string(d.value);
  return where;
}

void PrintText(const std::vector<Difference>& found, std::ostream& out) {
  for (const Difference& d : found) {
    std::string where = Where(d);
    // "table 6 row 1 value 5: absent -> text \"AddOn car\"", "table 6: rows 50 -> 51"
    bool named = d.headerByte < 0 && d.field != "value" && d.field != "table" && d.field != "row";
    // Without a position the field name is the only label, as in "tables: 3 -> 5".
    if (where.empty()) {
      out << d.field << ": ";
    } else {
      // For a header byte, value, table or row the position already ends in what differs, so the
      // field name is left out.
      out << where << ": " << (named ? d.field + " " : "");
    }
    out << d.a.text << " -> " << d.b.text << "\n";
  }
}

void PrintJson(const std::vector<Difference>& found, std::ostream& out) {
  out << "{\"equal\":" << (found.empty() ? "true" : "false") << ",\"differences\":[";
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Difference& d = found[i];
    // The separator goes before each record, so no comma follows the last one. An empty list stays
    // on one line.
    out << (i ? ",\n" : "\n") << "{";
    // Position keys that are unset are left out of the record instead of being written as 0 or -1.
    if (d.headerByte >= 0) out << "\"headerByte\":" << d.headerByte << ",";
    if (d.table > 0) out << "\"table\":" << d.table << ",";
    if (d.row > 0) out << "\"row\":" << d.row << ",";
    if (d.value > 0) out << "\"value\":" << d.value << ",";
    out << "\"field\":" << JsonString(d.field) << ",\"a\":" << d.a.json << ",\"b\":" << d.b.json << "}";
  }
  out << (found.empty() ? "]}\n" : "\n]}\n");
}

// Reads a whole data set and the bytes after its last table; false, with the reason on err,
// when it cannot be read to its end.
bool Load(FileSystem& fs, const std::string& file, Loaded& loaded, std::ostream& err) {
  try {
    const std::vector<std::uint8_t> bytes = ReadWholeFileInPieces(fs, file, Readable::kFileOrStream);
    EarlyStop stop = ParseDS(bytes, loaded.ds, file);
    if (!stop.stopped) {
      loaded.trailingOffset = stop.trailingOffset;
      // Copies from the end of the last table to the end of the file: an offset of 100 in a file
      // of 120 bytes keeps 20, and an offset equal to the size keeps none.
      loaded.trailing.assign(bytes.begin() + static_cast<std::ptrdiff_t>(stop.trailingOffset), bytes.end());
      return true;
    }
    err << kPrefix << QuotedPath(file) << " cannot be read to its end: " << stop.Describe() << "\n";
  } catch (const std::exception& e) {
    err << kPrefix << DescribeReadError(e, file) << "\n";
  }
  return false;
}

}  // namespace

int RunDiff(const Args& args, std::ostream& out, std::ostream& err) {
  bool json = false;
  std::vector<std::string> files;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else {
      // Anything but --json counts as a file name, so a mistyped option makes three names and ends
      // in the usage line.
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    err << "usage: " << CommandUsage("diff") << "\n";
    return 2;
  }
  std::unique_ptr<FileSystem> disk = Platform::Default().NewFiles();  // starts in our working folder
  Loaded a, b;
  // If the first file fails, the second is not read, so just one error is printed. The result is
  // 2, because 1 stands for files that were read and differ.
  if (!Load(*disk, files[0], a, err) || !Load(*disk, files[1], b, err)) return 2;
  std::vector<Difference> found = Differ(a, b).Run();
  if (json) {
    PrintJson(found, out);
  } else {
    PrintText(found, out);
  }
  return found.empty() ? 0 : 1;
}

}  // namespace tarvik::cli
