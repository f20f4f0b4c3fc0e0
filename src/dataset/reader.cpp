#include "dataset/reader.h"

#include <cstring>
#include <memory>

#include "dataset/codecs.h"
#include "util/errors.h"

namespace tarvik {

namespace {

// Walks the file's bytes front to back in the pieces the format is made of. A piece that
// runs past the end is "Read beyond end of file", as a short block read would be.
// The bytes are either all in memory already or come from a file a large piece at a time;
// a pointer Take returns holds until the next Take.
class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> bytes, const std::string& name)
      : data_(bytes.data()), end_(bytes.size()), name_(name) {}

  Cursor(FileSystem& fs, ReadingFile& file, const std::string& name)
      : fs_(&fs), file_(&file), buffer_(new std::uint8_t[kBufferSize]), data_(buffer_.get()), name_(name) {}

  const std::uint8_t* Take(std::size_t n) {
    if (end_ - pos_ < n && !Refill(n)) throw InOutError(kReadBeyondEnd, name_);
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  // A label or row text: L bytes and their zero byte, only when L is above 0.
  void TakeText(std::size_t len, std::string& out) {
    if (len == 0) return;
    const std::uint8_t* p = Take(len + 1);
    out.assign(reinterpret_cast<const char*>(p), len);
  }

  // The offset in the file of the next byte.
  std::size_t Pos() const { return base_ + pos_; }

 private:
  // Room for the largest single piece (a value text that fills the scratch buffer, and its
  // zero byte) with a large read to spare.
  static constexpr std::size_t kBufferSize = 2 * kDSBufferSize;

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
};

EarlyStop Parse(Cursor& in, DataSet& ds, const std::string& fileName);

}  // namespace

std::string EarlyStop::Describe() const {
  return "unknown value tag " + std::to_string(tag) + " at offset " + std::to_string(offset) + " (table " +
         std::to_string(table) + ", row " + std::to_string(row) + ", value " + std::to_string(value) + ")";
}

EarlyStop ParseDS(std::span<const std::uint8_t> bytes, DataSet& ds, const std::string& fileName) {
  Cursor in(bytes, fileName);
  return Parse(in, ds, fileName);
}

EarlyStop OpenDS(FileSystem& fs, DataSet& ds, const std::string& fileName) {
  ReadingFile file = fs.OpenForReading(fileName);
  ReadingFileCloser closer(fs, file);
  Cursor in(fs, file, fileName);
  return Parse(in, ds, fileName);
}

namespace {

EarlyStop Parse(Cursor& in, DataSet& ds, const std::string& fileName) {
  ds = DataSet{};
  EarlyStop stop;

  std::memcpy(ds.DSHeader.data(), in.Take(kDSHeaderSize), kDSHeaderSize);
  ds.DSTableCount = ds.DSHeader[8];
  ds.DSTables.SetLength(ds.DSTableCount + 1);
  ds.DSRows.SetLength(ds.DSTableCount + 1);
  ds.DSValues.SetLength(ds.DSTableCount + 1);

  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    TDSTable& table = ds.DSTables[t];
    const std::uint8_t* block = in.Take(33);
    table.RowCount = Bytes2ToInt(block + 8);
    table.Id = Bytes2ToInt(block + 16);
    table.VAiCByte = block[24];
    in.TakeText(block[29], table.Label);

    CheckedArray<TDSRow>& rows = ds.DSRows[t];
    CheckedArray<CheckedArray<TDSValue>>& values = ds.DSValues[t];
    rows.SetLength(table.RowCount + 1);
    values.SetLength(table.RowCount + 1);

    for (std::int32_t r = 1; r <= table.RowCount; ++r) {
      TDSRow& row = rows[r];
      // Four bytes other than "NDCO" are the tag of a "Cond" block, whatever they say;
      // the row's own tag after it is not checked.
      if (std::memcmp(in.Take(4), "NDCO", 4) != 0) {
        std::uint16_t count = Bytes2ToInt(in.Take(4));
        if (count > 255) throw RangeError();
        table.CondCount = static_cast<std::uint8_t>(count);
        table.Conds.SetLength(count + 1);
        for (int c = 1; c <= count; ++c) {
          std::uint16_t len = Bytes2ToInt(in.Take(4));
          // a condition text keeps its zero byte even when it is empty
          const std::uint8_t* p = in.Take(std::size_t{len} + 1);
          table.Conds[c].assign(reinterpret_cast<const char*>(p), len);
        }
        in.Take(4);
      }

      const std::uint8_t* head = in.Take(24);
      row.ValueCount = Bytes2ToInt(head + 4);
      row.Id = Bytes2ToInt(head + 12);
      in.TakeText(head[20], row.Label);
      const std::uint8_t* vaiu = in.Take(13);
      row.VAiUByte = vaiu[4];
      in.TakeText(vaiu[9], row.VASMText);
      in.TakeText(in.Take(8)[4], row.VASTText);
      in.TakeText(in.Take(8)[4], row.VAICText);
      in.TakeText(in.Take(8)[4], row.VASCText);

      CheckedArray<TDSValue>& vals = values[r];
      vals.SetLength(row.ValueCount + 1);
      for (std::int32_t v = 1; v <= row.ValueCount; ++v) {
        TDSValue& value = vals[v];
        std::size_t tagOffset = in.Pos();
        std::uint8_t tag = *in.Take(1);
        switch (tag) {
          case 1:
            value.Kind = vkInteger;
            value.IntValue = Bytes4ToInt(in.Take(4));
            break;
          case 2:
            value.Kind = vkFloat;
            value.FloatValue = Bytes4ToSingle(in.Take(4));
            break;
          case 4:
            value.Kind = vkOpaque;
            in.Take(4);
            break;
          case 16: {
            value.Kind = vkString;
            std::size_t lenOffset = in.Pos();
            std::int32_t len = Bytes4ToInt(in.Take(4));
            if (len == 0) break;
            // The text and its zero byte must fit the scratch buffer the format was made for.
            if (len < 0 || static_cast<std::size_t>(len) >= kDSBufferSize) {
              throw DamagedFileError("damaged data set \"" + fileName + "\": value text length " +
                                         std::to_string(len) + " at offset " + std::to_string(lenOffset) +
                                         " (table " + std::to_string(t) + ", row " + std::to_string(r) +
                                         ", value " + std::to_string(v) + ")",
                                     fileName, static_cast<std::int64_t>(lenOffset));
            }
            const std::uint8_t* p = in.Take(static_cast<std::size_t>(len) + 1);
            const void* zero = std::memchr(p, 0, static_cast<std::size_t>(len));
            std::size_t n = zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p)
                                 : static_cast<std::size_t>(len);
            value.StrValue.assign(reinterpret_cast<const char*>(p), n);
            break;
          }
          default:
            stop.stopped = true;
            stop.offset = static_cast<std::int64_t>(tagOffset);
            stop.table = t;
            stop.row = r;
            stop.value = v;
            stop.tag = tag;
            return stop;
        }
      }
    }
  }
  return stop;
}

}  // namespace

}  // namespace tarvik
