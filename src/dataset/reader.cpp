/*
 * Turns the bytes of a data set, from memory or from an open file, into a DataSet. Both entry
 * points build a fault object and a GrammarWalk over their input and hand the walk to one shared
 * parse, which pulls the pieces in file order: header, then each table with its rows and their
 * values. The walk's place, advanced by the parse loops, is the position that error texts and the
 * early-stop result report. Damage leaves as an exception, whereas an unknown value tag ends the
 * parse with a normal return; in both cases ds keeps what was filled so far.
 */
#include "dataset/reader.h"

#include <array>

#include "dataset/grammar.h"
#include "platform/path_text.h"
#include "util/errors.h"

namespace tarvik {

namespace {

const char* PieceName(Piece piece) {
  switch (piece) {
    case Piece::kHeader: return "the file header";
    case Piece::kTableBlock: return "the table block";
    case Piece::kTableLabel: return "the table label";
    case Piece::kCondBlock: return "the \"Cond\" block";
    case Piece::kCondText: return "a condition text";
    case Piece::kRowBlock: return "the row block";
    case Piece::kRowLabel: return "the row label";
    case Piece::kRowTexts: return "the row texts";
    case Piece::kValue: return "the value";
    case Piece::kValueText: return "the value text";
  }
  return "the file";
}

// Names all three numbers without testing for zero, since a value text length only comes up inside
// a value.
std::string Describe(const GrammarPlace& place) {
  return "table " + std::to_string(place.table) + ", row " + std::to_string(place.row) + ", value " +
         std::to_string(place.value);
}

// "table 6, row 2: ", as far as the walk has come.
std::string Prefix(const GrammarPlace& place) {
  // Tables count from 1, so 0 means the walk is still in the header and the message gets no
  // prefix.
  if (place.table == 0) return {};
  std::string where = "table " + std::to_string(place.table);
  if (place.row > 0) where += ", row " + std::to_string(place.row);
  if (place.value > 0) where += ", value " + std::to_string(place.value);
  return where + ": ";
}

// A piece that runs past the end is "Read beyond end of file", as a short block read would be.
class FrontEndFaults final : public GrammarFaults {
 public:
  explicit FrontEndFaults(const std::string& fileName) : file_(fileName) {}

  // The offset is where the piece starts, not where the bytes ran out: a file cut at 50 in its
  // first table block reports offset 33, "table 1: 33 bytes of the table block needed, 17 left".
  [[noreturn]] void CutShort(const GrammarPlace& place, std::size_t offset, Piece piece, std::size_t n,
                             std::size_t left) override {
    throw InOutError(kReadBeyondEnd, file_,
                     FilePlace{static_cast<std::int64_t>(offset),
                               Prefix(place) + std::to_string(n) + (n == 1 ? " byte of " : " bytes of ") +
                                   PieceName(piece) + " needed, " + std::to_string(left) + " left"});
  }

  [[noreturn]] void TooManyConds(const GrammarPlace& place, std::size_t offset, std::uint16_t count,
                                 std::size_t limit) override {
    throw RangeError(file_, FilePlace{static_cast<std::int64_t>(offset),
                                      "the \"Cond\" block of table " + std::to_string(place.table) + " counts " +
                                          std::to_string(count) + " condition texts, and a table may have at most " +
                                          std::to_string(limit)});
  }

  // The text and its zero byte must fit the scratch buffer the format was made for.
  [[noreturn]] void BadTextLength(const GrammarPlace& place, std::size_t offset, std::int32_t length) override {
    throw DamagedFileError("damaged data set \"" + ShownPath(file_) + "\": value text length " + std::to_string(length) +
                               " at offset " + std::to_string(offset) + " (" + Describe(place) + ")",
                           file_, static_cast<std::int64_t>(offset));
  }

 private:
  // Held by reference, so the caller's string must outlive this object.
  const std::string& file_;
};

// With textToFirstZero, a stored text of length 5 holding "ab", a zero and "cd" loads as "ab".
constexpr ValueRules kFrontEndValues{.opaque = true, .textToFirstZero = true, .textLimit = kDSBufferSize,
                                       .kindWhenCut = true};

// Reads the whole file into ds; the walk's place says where it stopped.
EarlyStop Parse(GrammarWalk& in, DataSet& ds) {
  ds = DataSet{};
  EarlyStop stop;
  // A reference, not a copy: the loops below count directly in the walk's own place.
  GrammarPlace& place = in.place;

  const HeaderPiece header = in.Header();
  std::copy_n(header.bytes, kDSHeaderSize, ds.DSHeader.data());
  ds.DSTableCount = header.tableCount;
  // Tables, rows and values are numbered from 1, so each array has one more slot than its count
  // and slot 0 stays unused.
  ds.DSTables.SetLength(ds.DSTableCount + 1);
  ds.DSRows.SetLength(ds.DSTableCount + 1);
  ds.DSValues.SetLength(ds.DSTableCount + 1);

  ModelArena& arena = *ds.Arena;
  std::array<std::string_view, kRowTexts> texts;
  for (place.table = 1; place.table <= ds.DSTableCount; ++place.table) {
    // Without this reset, a fault in this table's block would still name the previous table's row,
    // which its loop left at RowCount + 1.
    place.row = place.value = 0;
    TDSTable& table = ds.DSTables[place.table];
    in.Table(&table.RowCount, &table.Id, &table.VAiCByte, &table.Label);
    CheckedArray<TDSRow>& rows = ds.DSRows[place.table];
    CheckedArray<ValueList>& values = ds.DSValues[place.table];
    rows.SetLength(table.RowCount + 1);
    values.SetLength(table.RowCount + 1);

    for (place.row = 1; place.row <= table.RowCount; ++place.row) {
      place.value = 0;
      in.CondBlock(&table.CondCount, &table.Conds);
      TDSRow& row = rows[place.row];
      in.Row(&row.ValueCount, &row.Id, &row.VAiUByte, &texts);
      // Copies the texts into the arena, so the views can be reused for the next row.
      row.SetTexts(texts, arena);
      ValueList& vals = values[place.row];
      const auto count = static_cast<std::uint32_t>(row.ValueCount);
      // Most rows stay as their bytes until something asks for their values.
      std::span<const std::uint8_t> kept;
      if (in.ValuesAsWritten<kFrontEndValues>(count, &kept)) {
        // The model outlives the walk's input, so the bytes are copied into the model's own arena
        // before the list refers to them.
        const char* bytes = arena.Keep(reinterpret_cast<const char*>(kept.data()), kept.size());
        vals.KeepAsRead(reinterpret_cast<const std::uint8_t*>(bytes),
                        static_cast<std::uint32_t>(kept.size()), count + 1);
        continue;
      }
      vals.PlaceIn(arena, count + 1);
      for (place.value = 1; place.value <= row.ValueCount; ++place.value) {
        // Taken before the value is read, so that a stop reports the offset of the tag itself.
        const std::size_t tagOffset = in.Pos();
        if (!in.Value<kFrontEndValues>(vals[place.value], arena)) {
          stop.stopped = true;
          stop.offset = static_cast<std::int64_t>(tagOffset);
          stop.table = place.table;
          stop.row = place.row;
          stop.value = place.value;
          stop.tag = in.PeekValueTag();
          return stop;
        }
      }
    }
  }
  // Must be taken before the rest is counted: with 6 bytes after a 136-byte data set, the offset
  // is 136 and the count 6.
  stop.trailingOffset = static_cast<std::int64_t>(in.Pos());
  stop.trailingBytes = in.CountRest();
  return stop;
}

}  // namespace

std::string EarlyStop::DescribeTrailing() const {
  return std::to_string(trailingBytes) + (trailingBytes == 1 ? " byte" : " bytes") +
         " after the last table, at offset " + std::to_string(trailingOffset);
}

std::string EarlyStop::Describe() const {
  return "unknown value tag " + std::to_string(tag) + " at offset " + std::to_string(offset) + " (table " +
         std::to_string(table) + ", row " + std::to_string(row) + ", value " + std::to_string(value) + ")";
}

EarlyStop ParseDS(std::span<const std::uint8_t> bytes, DataSet& ds, const std::string& fileName) {
  FrontEndFaults faults(fileName);
  GrammarWalk in(bytes, faults);
  return Parse(in, ds);
}

EarlyStop OpenDS(FileSystem& fs, DataSet& ds, const std::string& fileName, Readable readable) {
  ReadingFile file = fs.OpenForReading(fileName, readable);
  // Declared before the walk and so destroyed after it, also when the parse throws: the file stays
  // open as long as the walk may use it.
  ReadingFileCloser closer(fs, file);
  FrontEndFaults faults(fileName);
  GrammarWalk in(fs, file, faults);
  return Parse(in, ds);
}

}  // namespace tarvik
