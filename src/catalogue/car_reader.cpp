#include "catalogue/car_reader.h"

#include <algorithm>
#include <cstring>

#include "dataset/codecs.h"
#include "dataset/format.h"
#include "dataset/model.h"
#include "util/errors.h"

namespace tarvik {

namespace {

[[noreturn]] void TooLarge(const std::string& fileName, std::uint64_t size) {
  throw DamagedFileError("car file \"" + ShownPath(fileName) + "\" is too large: " + std::to_string(size) + " bytes, at most " +
                             std::to_string(kDSBufferSize) + " can be read",
                         fileName, static_cast<std::int64_t>(kDSBufferSize));
}

std::string CountOf(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// A running position over the bytes of one car file. Every piece is checked against the
// bytes actually read, so a cut-short file never yields values from somewhere else.
class CarWalk {
 public:
  CarWalk(std::span<const std::uint8_t> bytes, const std::string& fileName) : bytes_(bytes), file_(fileName) {}

  std::int32_t table = 0;
  std::int32_t row = 0;
  std::int32_t value = 0;

  std::size_t Pos() const { return pos_; }

  // The next n bytes, without moving on.
  const std::uint8_t* Peek(std::size_t n, const char* piece) const {
    if (bytes_.size() - pos_ < n) [[unlikely]] CutShort(n, piece);
    return bytes_.data() + pos_;
  }

  const std::uint8_t* Take(std::size_t n, const char* piece) {
    const std::uint8_t* p = Peek(n, piece);
    pos_ += n;
    return p;
  }

  // A label or row text of length len: its bytes and a zero byte, only when len is above 0.
  void SkipText(std::size_t len, const char* piece) {
    if (len != 0) Take(len + format::kTextEndSize, piece);
  }

  [[noreturn]] [[gnu::cold]] void CutShort(std::size_t n, const char* piece) const {
    Damaged("cut short in the " + std::string(piece), pos_,
            CountOf(n, "byte") + " needed, " + std::to_string(bytes_.size() - pos_) + " left");
  }

  // A count past what the store holds: the range error, naming the file and where the
  // count stands, and saying what is over ("it counts 4 tables, and a car file may have at
  // most 3").
  [[noreturn]] [[gnu::cold]] void OverLimit(std::size_t offset, const std::string& count, const std::string& limit) const {
    throw RangeError(file_, FilePlace{static_cast<std::int64_t>(offset), count + ", and " + limit});
  }

  [[noreturn]] [[gnu::cold]] void Damaged(const std::string& what, std::size_t offset, const std::string& detail = {}) const {
    std::string where;
    if (table > 0) where += "table " + std::to_string(table);
    if (row > 0) where += ", row " + std::to_string(row);
    if (value > 0) where += ", value " + std::to_string(value);
    if (!detail.empty()) where += (where.empty() ? "" : "; ") + detail;
    throw DamagedFileError("damaged car file \"" + ShownPath(file_) + "\": " + what + " at offset " + std::to_string(offset) +
                               (where.empty() ? "" : " (" + where + ")"),
                           file_, static_cast<std::int64_t>(offset));
  }

 private:
  std::span<const std::uint8_t> bytes_;
  const std::string& file_;
  std::size_t pos_ = 0;
};

using namespace format;

void ReadValue(CarWalk& in, TDSValue& value, ModelArena& arena) {
  std::size_t tagOffset = in.Pos();
  // a car has no opaque values: the game's tools read only these three kinds from it
  std::uint8_t tag = *in.Peek(kValueTagSize, "value");
  switch (tag) {
    case kTagInteger:
      value = TDSValue::Integer(Bytes4ToInt(in.Take(kValueSize, "value") + kValueTagSize));
      return;
    case kTagFloat:
      value = TDSValue::Float(Bytes4ToSingle(in.Take(kValueSize, "value") + kValueTagSize));
      return;
    case kTagText: {
      std::int32_t len = Bytes4ToInt(in.Take(kValueSize, "value") + kValueTagSize);
      if (len < 0) in.Damaged("negative text length " + std::to_string(len), tagOffset + kValueTagSize);
      value = TDSValue::OfKind(vkString);
      if (len == 0) return;
      // Exactly len bytes, zero bytes included, then the text's own zero byte.
      const std::uint8_t* p = in.Take(static_cast<std::size_t>(len) + kTextEndSize, "value text");
      value = TDSValue::Text(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len)), arena);
      return;
    }
    default:
      // The value stays empty; nothing after it can be trusted.
      in.Damaged("unknown value tag " + std::to_string(tag), tagOffset);
  }
}

}  // namespace

void ThrowCarFileError(const std::string& path, std::int32_t car, const std::exception& e) {
  const std::string file = "car file \"" + ShownPath(path) + "\" cannot be read";
  if (car > kStoreCars) {
    throw DamagedFileError(file + ": it is car " + std::to_string(car) + ", and at most " + std::to_string(kStoreCars) +
                               " cars can be read (" + e.what() + ")",
                           path, -1);
  }
  FilePlace place;
  if (const auto* range = dynamic_cast<const RangeError*>(&e)) place = range->Place();
  if (place.offset < 0) throw DamagedFileError(file + ": " + e.what(), path, -1);
  throw DamagedFileError(file + " at offset " + std::to_string(place.offset) + ": " + place.detail, path, place.offset);
}

bool CarFilePath(const std::string& gameDir, const std::string& folderName, std::string* path) {
  std::string autos;
  std::string folder;
  return JoinChild(gameDir, kAutosFolder, &autos) && JoinChild(autos, folderName, &folder) &&
         JoinChild(folder, kCarFileName, path);
}

void GetAutoInfo(FileSystem& fs, const std::string& gameDir, const std::string& folderName, std::int32_t car,
                 DescriptionStore& store) {
  std::string path;
  if (!CarFilePath(gameDir, folderName, &path)) throw InOutError(kInvalidFilename, folderName);
  // One read into the store's buffer; a file that fills it whole is too large, and the
  // rest of it is never read.
  std::span<std::uint8_t> buffer = store.ReadBuffer();
  ReadingFile file = fs.OpenForReading(path);
  std::size_t got = 0;
  {
    ReadingFileCloser closer(fs, file);
    while (got < buffer.size()) {
      std::size_t n = fs.ReadSome(file, buffer.data() + got, buffer.size() - got);
      if (n == 0) break;
      got += n;
    }
  }
  if (got > kDSBufferSize) TooLarge(path, std::max<std::uint64_t>(file.size, got));
  ParseCarDescription(buffer.first(got), car, store, path);
}

void ParseCarDescription(std::span<const std::uint8_t> bytes, std::int32_t car, DescriptionStore& store,
                         const std::string& fileName) {
  // The game's tools read a car file into the 1,024,000-byte scratch buffer; a larger one
  // would be walked only in part.
  if (bytes.size() > kDSBufferSize) TooLarge(fileName, bytes.size());

  CarWalk in(bytes, fileName);
  ModelArena& arena = store.Arena();
  const std::uint8_t* header = in.Take(kHeaderSize, "file header");
  std::int32_t tableCount = header[kHeaderTableCount];
  store.AutoTableCount(car) = tableCount;

  // The store's limits are met where the walk comes to them: what came before is kept.
  for (std::int32_t t = 1; t <= tableCount; ++t) {
    in.table = t;
    in.row = 0;
    in.value = 0;
    if (t > kStoreTables) {
      in.OverLimit(kHeaderTableCount, "it counts " + std::to_string(tableCount) + " tables",
                   "a car file may have at most " + std::to_string(kStoreTables));
    }
    const std::size_t tableAt = in.Pos();
    const std::uint8_t* block = in.Take(kTableBlockSize, "table block");
    std::int32_t rowCount = DecodeFixed16(block + kTableRowCount);
    store.AutoRowCount(car, t) = rowCount;
    in.SkipText(block[kTableLabelLength], "table label");

    for (std::int32_t r = 1; r <= rowCount; ++r) {
      in.row = r;
      in.value = 0;
      if (r > kStoreRows) {
        in.OverLimit(tableAt + kTableRowCount, "it counts " + std::to_string(rowCount) + " rows in table " + std::to_string(t),
                     "a table may have at most " + std::to_string(kStoreRows));
      }
      // Four bytes other than "NDCO" open a "Cond" block; nothing of it is kept, and the
      // row's own tag after it is not checked.
      if (std::memcmp(in.Peek(kTagSize, "row block"), kRowTag, kTagSize) != 0) {
        const std::size_t condAt = in.Pos();
        std::uint16_t conds = DecodeFixed16(in.Take(kCondHeaderSize, "Cond block") + kCondCount);
        if (conds > kMaxConds) {
          in.OverLimit(condAt + kCondCount,
                       "it counts " + std::to_string(conds) + " conditions before row " + std::to_string(r) +
                           " of table " + std::to_string(t),
                       "a table may have at most " + std::to_string(kMaxConds));
        }
        for (int c = 0; c < conds; ++c) {
          std::uint16_t len = DecodeFixed16(in.Take(kCondTextLengthSize, "condition text"));
          // a condition text keeps its zero byte even when it is empty
          in.Take(std::size_t{len} + kTextEndSize, "condition text");
        }
      }

      const std::uint8_t* head = in.Take(kRowBlockSize, "row block");
      std::int32_t valueCount = DecodeFixed16(head + kRowValueCount);
      const std::span<TDSValue> values = store.AllocateRow(car, t, r, valueCount);
      in.SkipText(head[kRowLabelLength], "row label");
      in.SkipText(in.Take(kRowVAiUBlockSize, "row texts")[kRowVASMLength], "row texts");
      for (int text = 0; text < kRowTextBlocks; ++text) {
        in.SkipText(in.Take(kRowTextBlockSize, "row texts")[kRowTextLength], "row texts");
      }

      for (std::int32_t v = 1; v <= valueCount; ++v) {
        in.value = v;
        ReadValue(in, values[static_cast<std::size_t>(v)], arena);
      }
    }
  }
}

}  // namespace tarvik
