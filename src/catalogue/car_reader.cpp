#include "catalogue/car_reader.h"

#include <algorithm>
#include <cstdint>

#include "dataset/grammar.h"
#include "dataset/model.h"
#include "platform/path_text.h"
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

const char* PieceName(Piece piece) {
  switch (piece) {
    case Piece::kHeader: return "file header";
    case Piece::kTableBlock: return "table block";
    case Piece::kTableLabel: return "table label";
    case Piece::kCondBlock: return "Cond block";
    case Piece::kCondText: return "condition text";
    case Piece::kRowBlock: return "row block";
    case Piece::kRowLabel: return "row label";
    case Piece::kRowTexts: return "row texts";
    case Piece::kValue: return "value";
    case Piece::kValueText: return "value text";
  }
  return "file";
}

// What is wrong with one car file: every piece is checked against the bytes actually read,
// so a cut-short file never yields values from somewhere else.
class CarFaults final : public GrammarFaults {
 public:
  explicit CarFaults(const std::string& fileName) : file_(fileName) {}

  [[noreturn]] void CutShort(const GrammarPlace& place, std::size_t offset, Piece piece, std::size_t n,
                             std::size_t left) override {
    Damaged(place, "cut short in the " + std::string(PieceName(piece)), offset,
            CountOf(n, "byte") + " needed, " + std::to_string(left) + " left");
  }

  [[noreturn]] void TooManyConds(const GrammarPlace& place, std::size_t offset, std::uint16_t count,
                                 std::size_t limit) override {
    OverLimit(offset,
              "it counts " + std::to_string(count) + " conditions before row " + std::to_string(place.row) + " of table " +
                  std::to_string(place.table),
              "a table may have at most " + std::to_string(limit));
  }

  [[noreturn]] void BadTextLength(const GrammarPlace& place, std::size_t offset, std::int32_t length) override {
    Damaged(place, "negative text length " + std::to_string(length), offset);
  }

  // A count past what the store holds: the range error, naming the file and where the
  // count stands, and saying what is over ("it counts 4 tables, and a car file may have at
  // most 3").
  [[noreturn]] [[gnu::cold]] void OverLimit(std::size_t offset, const std::string& count, const std::string& limit) const {
    throw RangeError(file_, FilePlace{static_cast<std::int64_t>(offset), count + ", and " + limit});
  }

  [[noreturn]] [[gnu::cold]] void Damaged(const GrammarPlace& place, const std::string& what, std::size_t offset,
                                          const std::string& detail = {}) const {
    std::string where;
    if (place.table > 0) where += "table " + std::to_string(place.table);
    if (place.row > 0) where += ", row " + std::to_string(place.row);
    if (place.value > 0) where += ", value " + std::to_string(place.value);
    if (!detail.empty()) where += (where.empty() ? "" : "; ") + detail;
    throw DamagedFileError("damaged car file \"" + ShownPath(file_) + "\": " + what + " at offset " + std::to_string(offset) +
                               (where.empty() ? "" : " (" + where + ")"),
                           file_, static_cast<std::int64_t>(offset));
  }

 private:
  const std::string& file_;
};

// A car has no opaque values: the game's tools read only integers, floats and texts from
// it, and a text keeps all its bytes, zero bytes included.
constexpr ValueRules kCarValues{.opaque = false, .textToFirstZero = false, .textLimit = SIZE_MAX,
                                 .kindWhenCut = false};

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

std::size_t GetAutoInfo(FileSystem& fs, const std::string& gameDir, const std::string& folderName, std::int32_t car,
                        DescriptionStore& store) {
  std::string path;
  if (!CarFilePath(gameDir, folderName, &path)) throw InOutError(kInvalidFilename, folderName);
  // One read into the store's buffer; a file that fills it whole is too large, and the
  // rest of it is never read. Once the size the file had when it was opened is in, no
  // further read is made only to meet its end.
  std::span<std::uint8_t> buffer = store.ReadBuffer();
  ReadingFile file = fs.OpenForReading(path);
  std::size_t got = 0;
  {
    ReadingFileCloser closer(fs, file);
    while (got < buffer.size() && (file.size == 0 || got < file.size)) {
      std::size_t n = fs.ReadSome(file, buffer.data() + got, buffer.size() - got);
      if (n == 0) break;
      got += n;
    }
  }
  if (got > kDSBufferSize) TooLarge(path, std::max<std::uint64_t>(file.size, got));
  ParseCarDescription(buffer.first(got), car, store, path);
  return got;
}

void ParseCarDescription(std::span<const std::uint8_t> bytes, std::int32_t car, DescriptionStore& store,
                         const std::string& fileName) {
  // The game's tools read a car file into the 1,024,000-byte scratch buffer; a larger one
  // would be walked only in part.
  if (bytes.size() > kDSBufferSize) TooLarge(fileName, bytes.size());

  CarFaults faults(fileName);
  GrammarWalk in(bytes, faults);
  GrammarPlace& place = in.place;
  ModelArena& arena = store.Arena();
  const HeaderPiece header = in.Header();
  const std::int32_t tableCount = header.tableCount;
  store.AutoTableCount(car) = tableCount;

  // The store's limits are met where the walk comes to them: what came before is kept.
  for (place.table = 1; place.table <= tableCount; ++place.table) {
    place.row = place.value = 0;
    const std::int32_t t = place.table;
    if (t > kStoreTables) {
      faults.OverLimit(header.tableCountOffset, "it counts " + std::to_string(tableCount) + " tables",
                       "a car file may have at most " + std::to_string(kStoreTables));
    }
    // Labels, ids, conditions and row texts are passed over.
    std::int32_t rowCount = 0;
    const std::size_t rowCountAt = in.Table(&rowCount, nullptr, nullptr, nullptr);
    store.AutoRowCount(car, t) = rowCount;

    for (place.row = 1; place.row <= rowCount; ++place.row) {
      place.value = 0;
      const std::int32_t r = place.row;
      if (r > kStoreRows) {
        faults.OverLimit(rowCountAt, "it counts " + std::to_string(rowCount) + " rows in table " + std::to_string(t),
                         "a table may have at most " + std::to_string(kStoreRows));
      }
      in.CondBlock(nullptr, nullptr);
      std::int32_t valueCount = 0;
      in.Row(&valueCount, nullptr, nullptr, nullptr);
      const std::span<TDSValue> values = store.AllocateRow(car, t, r, valueCount);
      for (place.value = 1; place.value <= valueCount; ++place.value) {
        const std::size_t tagAt = in.Pos();
        if (!in.Value<kCarValues>(values[static_cast<std::size_t>(place.value)], arena)) {
          // The value stays empty; nothing after it can be trusted.
          faults.Damaged(place, "unknown value tag " + std::to_string(in.PeekValueTag()), tagAt);
        }
      }
    }
  }
}

}  // namespace tarvik
