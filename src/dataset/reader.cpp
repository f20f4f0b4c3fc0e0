#include "dataset/reader.h"

#include <array>
#include <cstring>
#include <memory>

#include "dataset/codecs.h"
#include "dataset/format.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// Where the walk is, for messages.
struct Place {
  std::int32_t table = 0;
  std::int32_t row = 0;
  std::int32_t value = 0;

  std::string Describe() const {
    return "table " + std::to_string(table) + ", row " + std::to_string(row) + ", value " + std::to_string(value);
  }
  // "table 6, row 2: ", as far as the walk has come.
  std::string Prefix() const {
    if (table == 0) return {};
    std::string where = "table " + std::to_string(table);
    if (row > 0) where += ", row " + std::to_string(row);
    if (value > 0) where += ", value " + std::to_string(value);
    return where + ": ";
  }
};

// Walks the file's bytes front to back in the pieces the format is made of. A piece that
// runs past the end is "Read beyond end of file", as a short block read would be.
// The bytes are either all in memory already or come from a file a large piece at a time;
// a pointer Take returns holds until the next Take.
class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> bytes, const std::string& name, const Place& place)
      : data_(bytes.data()), end_(bytes.size()), name_(name), place_(place) {}

  Cursor(FileSystem& fs, ReadingFile& file, const std::string& name, const Place& place)
      : fs_(&fs), file_(&file), buffer_(new std::uint8_t[kBufferSize]), data_(buffer_.get()), name_(name),
        place_(place) {}

  // The next n bytes, without moving on; good until the next Take. piece names them in
  // the error of a file that ends before them ("the row block").
  const std::uint8_t* Peek(std::size_t n, const char* piece) {
    if (end_ - pos_ < n) [[unlikely]] RefillOrThrow(n, piece);
    return data_ + pos_;
  }

  const std::uint8_t* Take(std::size_t n, const char* piece) {
    const std::uint8_t* p = Peek(n, piece);
    pos_ += n;
    return p;
  }

  // A label or row text: L bytes and their zero byte, only when L is above 0.
  void TakeText(std::size_t len, std::string& out, const char* piece) {
    out.clear();
    if (len == 0) return;
    const std::uint8_t* p = Take(len + format::kTextEndSize, piece);
    out.assign(reinterpret_cast<const char*>(p), len);
  }

  // The offset in the file of the next byte.
  std::size_t Pos() const { return base_ + pos_; }

  // How many bytes follow the next one to take, to the end of the file; reads them to count.
  std::int64_t CountRest() {
    std::int64_t rest = static_cast<std::int64_t>(end_ - pos_);
    pos_ = end_;
    while (file_ && !atEnd_) {
      const std::size_t got = fs_->ReadSome(*file_, buffer_.get(), kBufferSize);
      if (got == 0) atEnd_ = true;
      rest += static_cast<std::int64_t>(got);
    }
    return rest;
  }

 private:
  // Room for the largest single piece (a value text that fills the scratch buffer, and its
  // zero byte) with a large read to spare.
  static constexpr std::size_t kBufferSize = 2 * kDSBufferSize;

  [[gnu::noinline]] [[gnu::cold]] void RefillOrThrow(std::size_t n, const char* piece) {
    if (Refill(n)) return;
    const std::size_t left = end_ - pos_;
    throw InOutError(kReadBeyondEnd, name_,
                     FilePlace{static_cast<std::int64_t>(Pos()),
                               place_.Prefix() + std::to_string(n) + (n == 1 ? " byte of " : " bytes of ") +
                                   piece + " needed, " + std::to_string(left) + " left"});
  }

  // Moves the bytes not yet taken to the front and reads on until n are there or the
  // file ends. Returns whether n bytes are there. No piece is larger than the buffer: a
  // value text's length is checked against the scratch buffer before it is taken.
  bool Refill(std::size_t n) {
    if (!file_) return false;
    const std::size_t left = end_ - pos_;
    std::memmove(buffer_.get(), data_ + pos_, left);
    base_ += pos_;
    pos_ = 0;
    end_ = left;
    while (end_ < n && !atEnd_) {
      std::size_t got = fs_->ReadSome(*file_, buffer_.get() + end_, kBufferSize - end_);
      if (got == 0) atEnd_ = true;
      end_ += got;
    }
    return end_ >= n;
  }

  FileSystem* fs_ = nullptr;
  ReadingFile* file_ = nullptr;
  std::unique_ptr<std::uint8_t[]> buffer_;  // not zeroed: pages a small file never reaches stay untouched
  const std::uint8_t* data_;
  std::size_t end_ = 0;   // bytes in data_
  std::size_t pos_ = 0;   // the next byte to take, in data_
  std::size_t base_ = 0;  // the file offset of data_[0]
  bool atEnd_ = false;
  const std::string& name_;
  const Place& place_;
};

EarlyStop Parse(Cursor& in, Place& place, DataSet& ds, const std::string& fileName);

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
  Place place;
  Cursor in(bytes, fileName, place);
  return Parse(in, place, ds, fileName);
}

EarlyStop OpenDS(FileSystem& fs, DataSet& ds, const std::string& fileName, Readable readable) {
  ReadingFile file = fs.OpenForReading(fileName, readable);
  ReadingFileCloser closer(fs, file);
  Place place;
  Cursor in(fs, file, fileName, place);
  return Parse(in, place, ds, fileName);
}

namespace {

using namespace format;

// One table block and its label.
void ReadTableBlock(Cursor& in, TDSTable& table) {
  const std::uint8_t* block = in.Take(kTableBlockSize, "the table block");
  table.RowCount = DecodeFixed16(block + kTableRowCount);
  table.Id = DecodeFixed16(block + kTableId);
  table.VAiCByte = block[kTableVAiC];
  in.TakeText(block[kTableLabelLength], table.Label, "the table label");
}

// The "Cond" block in front of a table's first row, its tag already taken.
void ReadCondBlock(Cursor& in, TDSTable& table, const std::string& fileName, std::int32_t t) {
  const std::size_t countOffset = in.Pos();
  std::uint16_t count = DecodeFixed16(in.Take(kCondHeaderSize - kTagSize, "the \"Cond\" block"));
  if (count > kMaxConds) {
    throw RangeError(fileName, FilePlace{static_cast<std::int64_t>(countOffset),
                                         "the \"Cond\" block of table " + std::to_string(t) + " counts " +
                                             std::to_string(count) + " condition texts, and a table may have at most " +
                                             std::to_string(kMaxConds)});
  }
  table.CondCount = static_cast<std::uint8_t>(count);
  table.Conds.SetLength(count + 1);
  for (int c = 1; c <= count; ++c) {
    std::uint16_t len = DecodeFixed16(in.Take(kCondTextLengthSize, "a condition text"));
    // a condition text keeps its zero byte even when it is empty
    const std::uint8_t* p = in.Take(std::size_t{len} + kTextEndSize, "a condition text");
    table.Conds[c].assign(reinterpret_cast<const char*>(p), len);
  }
}

// One row block: its label and its four texts, kept in the arena. Four bytes other than
// "NDCO" in front of it are the tag of the table's "Cond" block, whatever they say; the
// row's own tag after that block is not checked. texts is room for the five texts, used
// again for every row.
void ReadRowBlock(Cursor& in, TDSTable& table, TDSRow& row, std::array<std::string, kRowTexts>& texts,
                  ModelArena& arena, const std::string& fileName, std::int32_t t) {
  if (std::memcmp(in.Peek(kTagSize, "the row block"), kRowTag, kTagSize) != 0) {
    in.Take(kTagSize, "the row block");
    ReadCondBlock(in, table, fileName, t);
  }
  const std::uint8_t* head = in.Take(kRowBlockSize, "the row block");
  row.ValueCount = DecodeFixed16(head + kRowValueCount);
  row.Id = DecodeFixed16(head + kRowId);
  in.TakeText(head[kRowLabelLength], texts[kRowLabel], "the row label");
  const std::uint8_t* vaiu = in.Take(kRowVAiUBlockSize, "the row texts");
  row.VAiUByte = vaiu[kRowVAiU];
  in.TakeText(vaiu[kRowVASMLength], texts[kRowVASM], "the row texts");
  in.TakeText(in.Take(kRowTextBlockSize, "the row texts")[kRowTextLength], texts[kRowVAST], "the row texts");
  in.TakeText(in.Take(kRowTextBlockSize, "the row texts")[kRowTextLength], texts[kRowVAIC], "the row texts");
  in.TakeText(in.Take(kRowTextBlockSize, "the row texts")[kRowTextLength], texts[kRowVASC], "the row texts");
  row.SetTexts({texts[0], texts[1], texts[2], texts[3], texts[4]}, arena);
}

// One value; a text longer than a value holds goes to the arena. False at a tag byte the
// format does not know: the value stays empty and the reading stops there. A value cut
// short by the end of the file keeps its kind.
bool ReadValue(Cursor& in, TDSValue& value, ModelArena& arena, const Place& place, const std::string& fileName) {
  const std::uint8_t tag = *in.Peek(kValueTagSize, "the value");
  switch (tag) {
    case kTagInteger:
      value = TDSValue::OfKind(vkInteger);
      value = TDSValue::Integer(Bytes4ToInt(in.Take(kValueSize, "the value") + kValueTagSize));
      return true;
    case kTagFloat:
      value = TDSValue::OfKind(vkFloat);
      value = TDSValue::Float(Bytes4ToSingle(in.Take(kValueSize, "the value") + kValueTagSize));
      return true;
    case kTagOpaque:
      value = TDSValue::Opaque();
      in.Take(kValueSize, "the value");
      return true;
    case kTagText: {
      value = TDSValue::OfKind(vkString);
      const std::size_t lenOffset = in.Pos() + kValueTagSize;
      const std::int32_t len = Bytes4ToInt(in.Take(kValueSize, "the value") + kValueTagSize);
      if (len == 0) return true;
      // The text and its zero byte must fit the scratch buffer the format was made for.
      if (len < 0 || static_cast<std::size_t>(len) >= kDSBufferSize) {
        throw DamagedFileError("damaged data set \"" + ShownPath(fileName) + "\": value text length " + std::to_string(len) +
                                   " at offset " + std::to_string(lenOffset) + " (" + place.Describe() + ")",
                               fileName, static_cast<std::int64_t>(lenOffset));
      }
      const std::uint8_t* p = in.Take(static_cast<std::size_t>(len) + kTextEndSize, "the value text");
      // the text ends at its first zero byte; all its bytes are taken all the same
      const void* zero = std::memchr(p, 0, static_cast<std::size_t>(len));
      const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p)
                                 : static_cast<std::size_t>(len);
      value = TDSValue::Text(std::string_view(reinterpret_cast<const char*>(p), n), arena);
      return true;
    }
    default:
      return false;
  }
}

EarlyStop Parse(Cursor& in, Place& place, DataSet& ds, const std::string& fileName) {
  ds = DataSet{};
  EarlyStop stop;

  std::memcpy(ds.DSHeader.data(), in.Take(kHeaderSize, "the file header"), kHeaderSize);
  ds.DSTableCount = ds.DSHeader[kHeaderTableCount];
  ds.DSTables.SetLength(ds.DSTableCount + 1);
  ds.DSRows.SetLength(ds.DSTableCount + 1);
  ds.DSValues.SetLength(ds.DSTableCount + 1);

  ModelArena& arena = *ds.Arena;
  std::array<std::string, kRowTexts> rowTexts;
  for (place.table = 1; place.table <= ds.DSTableCount; ++place.table) {
    place.row = place.value = 0;
    TDSTable& table = ds.DSTables[place.table];
    ReadTableBlock(in, table);
    CheckedArray<TDSRow>& rows = ds.DSRows[place.table];
    CheckedArray<ValueList>& values = ds.DSValues[place.table];
    rows.SetLength(table.RowCount + 1);
    values.SetLength(table.RowCount + 1);

    for (place.row = 1; place.row <= table.RowCount; ++place.row) {
      place.value = 0;
      TDSRow& row = rows[place.row];
      ReadRowBlock(in, table, row, rowTexts, arena, fileName, place.table);
      ValueList& vals = values[place.row];
      vals.PlaceIn(arena, static_cast<std::uint32_t>(row.ValueCount) + 1);
      for (place.value = 1; place.value <= row.ValueCount; ++place.value) {
        const std::size_t tagOffset = in.Pos();
        if (!ReadValue(in, vals[place.value], arena, place, fileName)) {
          stop.stopped = true;
          stop.offset = static_cast<std::int64_t>(tagOffset);
          stop.table = place.table;
          stop.row = place.row;
          stop.value = place.value;
          stop.tag = *in.Peek(kValueTagSize, "the value");
          return stop;
        }
      }
    }
  }
  stop.trailingOffset = static_cast<std::int64_t>(in.Pos());
  stop.trailingBytes = in.CountRest();
  return stop;
}

}  // namespace

}  // namespace tarvik
