#include "startup/backup_version.h"

#include "dataset/locate.h"
#include "dataset/reader.h"
#include "registration/save_ds.h"
#include "startup/error_text.h"
#include "startup/game_folder.h"

namespace tarvik {

namespace {

// Where in the front-end file the difference lies, as far as the file holds it: a value
// the file lacks is pointed at by its row.
std::optional<std::int64_t> OffsetInFrontEnd(FileSystem& fs, const BuiltInDifference& d) {
  if (d.headerByte >= 0) return d.headerByte;
  if (d.table == 0) return static_cast<std::int64_t>(format::kHeaderTableCount);
  try {
    const std::vector<std::uint8_t> bytes = fs.ReadWholeFile(kFrontEndFile);
    if (auto at = OffsetOf(bytes, {d.table, d.row, d.value})) return at;
    if (d.value > 0) return OffsetOf(bytes, {d.table, d.row, 0});
  } catch (const std::exception&) {
    // the place is said by its numbers all the same
  }
  return std::nullopt;
}

}  // namespace

std::string BackUpMismatch::Text() const {
  std::string text = QuotedPath(kFrontEndBackup) + " is from another version of the game: the game's own part of " +
                     QuotedPath(kFrontEndFile) + " differs from it, first at " + difference.Where() + ": " +
                     difference.first + " in the back-up, " + difference.second + " now";
  if (offset) text += " (offset " + std::to_string(*offset) + " of " + QuotedPath(kFrontEndFile) + ")";
  return text;
}

std::optional<BackUpMismatch> CompareWithBackUp(FileSystem& fs, const DataSet& backUp, const DataSet& frontEnd) {
  std::optional<BuiltInDifference> d = FirstBuiltInDifference(backUp, frontEnd);
  if (!d) return std::nullopt;
  BackUpMismatch mismatch{*d};
  mismatch.offset = OffsetInFrontEnd(fs, *d);
  return mismatch;
}

std::optional<BackUpMismatch> CompareWithBackUp(FileSystem& fs, const DataSet& frontEnd) {
  if (!fs.FileExists(kFrontEndBackup)) return std::nullopt;
  DataSet backUp;
  try {
    if (ParseDS(fs.ReadWholeFile(kFrontEndBackup), backUp, kFrontEndBackup).stopped) return std::nullopt;
  } catch (const InOutError& e) {
    if (e.Code() != kReadBeyondEnd) throw;
    return std::nullopt;  // cut short: no data set
  } catch (const RangeError&) {
    return std::nullopt;
  } catch (const DamagedFileError&) {
    return std::nullopt;
  }
  return CompareWithBackUp(fs, backUp, frontEnd);
}

}  // namespace tarvik
