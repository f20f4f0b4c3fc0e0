/*
 * Stores lists of car folder names as text files under the game folder and finds them again by
 * file name. Apart from the clock pointer nothing is kept between calls: each lookup scans the
 * folders anew through SetFiles, which builds CarSet entries without cars, and ReadCars fills
 * these in through ReadSetFile and ParseSetFile. Bytes to save come from FormatSetFile or from a
 * file already read, and go to disk through ReplaceFileContents. KeepAppliedTicks writes the sets
 * an apply leaves behind, whose file stems ParseAppliedStem must be able to read back, since
 * listing and pruning both depend on it.
 */
#include "sets/car_sets.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "catalogue/file_names.h"
#include "platform/path_text.h"
#include "platform/safe_replace.h"

namespace tarvik {

namespace {

// Compared with the output of FoldCase in EndsWithTxt, so it has to stay in the case FoldCase
// produces.
constexpr std::string_view kExtension = ".txt";
constexpr std::string_view kAppliedPrefix = "Applied ";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Where the bytes stop being UTF-8, or npos when they are UTF-8 throughout.
std::size_t FirstNonUtf8(std::string_view s) {
  // Walks one character at a time: the first byte sets the length and, where needed, a narrower
  // range for the second. The result is the offset of the character's first byte, even when a
  // later byte is the wrong one.
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    // Bytes 80 to C1 and F5 to FF match no branch and end at the last else: stray continuation
    // bytes, leads that could only start an overlong form, and leads beyond Unicode.
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;                    // no overlong forms
    else if (lead == 0xED) length = 3, high = 0x9F;                   // no surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;                   // nothing past U+10FFFF
    else return i;
    // A character cut off by the end of the input counts as bad; without this test the loop below
    // would read past the view.
    if (i + length > s.size()) return i;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char c = b(i + k);
      // For E0 9F 80 the second byte 9F lies below the low of A0, so the offset of E0 is returned.
      // Third and fourth bytes need only the 10xxxxxx pattern.
      if (k == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return i;
    }
    i += length;
  }
  return std::string_view::npos;
}

bool EndsWithTxt(std::string_view name) {
  // Strictly longer than the extension, so a file called just ".txt" is no set: its name would be
  // empty.
  return name.size() > kExtension.size() && FoldCase(name.substr(name.size() - kExtension.size())) == kExtension;
}

std::string SetsFolderOf(const std::string& gameDir) { return gameDir + "\\" + kSetsFolder; }
std::string AppliedFolderOf(const std::string& gameDir) { return gameDir + "\\" + kAppliedSetsFolder; }

// An applied set's file stem, "2026-12-18 10.22" or "2026-12-18 10.22 (2)", as its name
// and its place among the others; nothing for any other file.
struct AppliedStem {
  std::string name;
  std::string when;  // "2026-12-18 10.22", which sorts as the time does
  // A stem without a suffix counts as the first of its minute, so it ranks as older than " (2)".
  int number = 1;
};

std::optional<AppliedStem> ParseAppliedStem(std::string_view stem) {
  // A '0' here stands for any digit and the other characters for themselves. Only the shape is
  // checked, not the ranges, so a month of 13 would pass.
  constexpr std::string_view kShape = "0000-00-00 00.00";
  if (stem.size() < kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = stem[i] >= '0' && stem[i] <= '9';
    if (kShape[i] == '0' ? !digit : stem[i] != kShape[i]) return std::nullopt;
  }
  AppliedStem out;
  out.when = std::string(stem.substr(0, kShape.size()));
  std::string_view rest = stem.substr(kShape.size());
  if (!rest.empty()) {
    if (rest.size() < 4 || !rest.starts_with(" (") || !rest.ends_with(")")) return std::nullopt;
    // Drops the leading " (" and the closing ")": for " (12)" the size is 5, so 2 characters from
    // index 2 give "12".
    const std::string_view digits = rest.substr(2, rest.size() - 3);
    // Four digits at most keep the sum below well inside an int, and refusing a leading zero
    // leaves one spelling for each number.
    if (digits.empty() || digits.size() > 4 || digits[0] == '0') return std::nullopt;
    out.number = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      out.number = out.number * 10 + (c - '0');
    }
  }
  std::string name = std::string(kAppliedPrefix) + std::string(stem);
  // Index 13 of "2026-12-18 10.22" is the dot between hour and minute; the prefix shifts it by its
  // own 8 characters, to 21.
  name[kAppliedPrefix.size() + 13] = ':';  // "10.22" is "10:22"
  out.name = std::move(name);
  return out;
}

// Sorting with this puts the newest first. The number is compared as an int, so " (10)" is newer
// than " (9)", which a comparison of the text would reverse.
bool Newer(const AppliedStem& a, const AppliedStem& b) { return std::tie(a.when, a.number) > std::tie(b.when, b.number); }

// The names of the folder's files, or none when the folder is not there.
std::vector<std::string> FilesIn(FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  if (!fs.DirectoryExists(folder)) return names;
  for (const DirEntry& e : fs.ListDirectory(folder)) {
    // Skipping directories also keeps the Applied folder, which lies inside the sets folder, out
    // of the player's list.
    if (!e.isDirectory && !e.isLink && e.name != "." && e.name != "..") names.push_back(e.name);
  }
  return names;
}

// Every set file of the game, the player's first, without reading them.
std::vector<CarSet> SetFiles(FileSystem& fs, const std::string& gameDir) {
  std::vector<CarSet> own, applied;
  std::vector<AppliedStem> stems;
  const std::string folder = SetsFolderOf(gameDir);
  for (const std::string& name : FilesIn(fs, folder)) {
    if (!EndsWithTxt(name)) continue;
    own.push_back({name.substr(0, name.size() - kExtension.size()), false, folder + "\\" + name, {}});
  }
  std::sort(own.begin(), own.end(), [](const CarSet& a, const CarSet& b) {
    // The exact name breaks ties between names that fold alike, so "GT" comes before "gt" whatever
    // order the folder lists them in.
    return std::make_pair(FoldCase(a.name), a.name) < std::make_pair(FoldCase(b.name), b.name);
  });
  const std::string appliedFolder = AppliedFolderOf(gameDir);
  std::vector<std::pair<AppliedStem, std::string>> found;
  for (const std::string& name : FilesIn(fs, appliedFolder)) {
    if (!EndsWithTxt(name)) continue;
    if (auto stem = ParseAppliedStem(std::string_view(name).substr(0, name.size() - kExtension.size()))) {
      found.emplace_back(*stem, appliedFolder + "\\" + name);
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
  for (auto& [stem, file] : found) own.push_back({stem.name, true, file, {}});
  return own;
}

void ReadCars(FileSystem& fs, CarSet& set) { ReadSetFile(fs, set.file, &set.cars); }

// The set files of that name, exactly, or else in letter case only different.
std::vector<CarSet> Matching(FileSystem& fs, const std::string& gameDir, const std::string& name) {
  std::vector<CarSet> exact, nearly;
  for (CarSet& set : SetFiles(fs, gameDir)) {
    // An exact match hides those that differ in case, so with both "GT" and "gt" on disk each can
    // still be reached by its exact spelling.
    if (set.name == name) exact.push_back(set);
    else if (FoldCase(set.name) == FoldCase(name)) nearly.push_back(set);
  }
  return exact.empty() ? nearly : exact;
}

void MakeSetFolders(FileSystem& fs, const std::string& gameDir, bool applied) {
  // The parent comes first, because the applied folder is made inside it.
  fs.MakeDirectory(SetsFolderOf(gameDir));
  if (applied) fs.MakeDirectory(AppliedFolderOf(gameDir));
}

// The padding gives stems the fixed width that ParseAppliedStem expects and that lets them sort as
// text: 7 becomes "07".
std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

}  // namespace

std::string SetNameProblem(std::string_view name) {
  if (name.empty()) return "a set needs a name";
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return "a set's name may not hold '/' or '\\'";
  }
  if (name.find("..") != std::string_view::npos) return "a set's name may not hold \"..\"";
  // On Windows the name is in the code page and comes back as UTF-8; on Linux a byte that
  // is no UTF-8 comes back as "\xNN", with the one backslash a name cannot hold.
  const std::string text = NameAsUtf8(name);
  if (text.find('\\') != std::string::npos) return "a set's name must be UTF-8 text";
  if (std::string problem = WindowsNameProblem(text); !problem.empty()) return "the name " + problem;
  // The extension takes 4 characters of Windows' 255 for a file name, which leaves 251; a name of
  // 252 passes the check above and is stopped here.
  if (!WindowsNameProblem(text + std::string(kExtension)).empty()) {
    return "a set's name may be 251 characters long at most, as its file is named with \".txt\"";
  }
  return {};
}

std::vector<std::uint8_t> FormatSetFile(std::string_view comment, const std::vector<std::string>& cars) {
  // The comment must hold no line break, or what follows it would be read back as a car name.
  std::string text = "# " + std::string(comment) + "\r\n# One car folder a line, as in the game's Autos folder.\r\n";
  for (const std::string& car : cars) {
    if (car.starts_with("#")) {
      throw SetError("car \"" + car + "\" can't be in a set: a line that begins with \"#\" is a comment");
    }
    text += NameAsUtf8(car) + "\r\n";
  }
  return {text.begin(), text.end()};
}

std::vector<std::string> ParseSetFile(std::span<const std::uint8_t> bytes, const std::string& file) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string shown = "\"" + ShownPath(file) + "\"";
  // Needs its own check, since a zero byte is valid UTF-8 and FirstNonUtf8 would let it pass.
  if (std::size_t zero = all.find('\0'); zero != std::string_view::npos) {
    throw DamagedFileError(shown + " is not a car set: it is not text (a zero byte at offset " +
                               std::to_string(zero) + ")",
                           file, static_cast<std::int64_t>(zero));
  }
  if (std::size_t bad = FirstNonUtf8(all); bad != std::string_view::npos) {
    throw DamagedFileError(shown + " is not a car set: it is not UTF-8 text (at offset " + std::to_string(bad) + ")",
                           file, static_cast<std::int64_t>(bad));
  }
  // The mark is removed only after both checks, so the offsets they report count from the start of
  // the file.
  std::string_view text = all.starts_with(kBom) ? all.substr(kBom.size()) : all;
  std::vector<std::string> cars;
  std::set<std::string> seen;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without LF has to empty the text here: npos + 1 wraps to 0, and substr(0) would
    // give the same text again without end.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // Names are compared byte for byte, so "GT" and "gt" both stay; the first occurrence fixes the
    // place in the order.
    if (seen.insert(std::string(line)).second) cars.emplace_back(line);
  }
  return cars;
}

std::vector<std::uint8_t> ReadSetFile(FileSystem& fs, const std::string& path, std::vector<std::string>* cars) {
  std::vector<std::uint8_t> bytes;
  {
    ReadingFile file = fs.OpenForReading(path);
    // Lives only as long as this block, which ends before the bytes are parsed, and is also
    // destroyed when a size check throws.
    ReadingFileCloser closer(fs, file);
    if (file.size > kSetFileLimit) {
      throw DamagedFileError("\"" + ShownPath(path) + "\" is not a car set: it is larger than 1 MB (" +
                                 std::to_string(file.size) + " bytes)",
                             path, static_cast<std::int64_t>(kSetFileLimit));
    }
    bytes.resize(static_cast<std::size_t>(file.size));
    std::size_t got = 0;
    // one byte more than the limit shows a file that grew meanwhile
    std::vector<std::uint8_t> piece(64 * 1024);
    for (std::size_t n; (n = fs.ReadSome(file, piece.data(), piece.size())) > 0;) {
      if (got + n > kSetFileLimit) {
        throw DamagedFileError("\"" + ShownPath(path) + "\" is not a car set: it is larger than 1 MB", path,
                               static_cast<std::int64_t>(kSetFileLimit));
      }
      // The size seen at opening is only a first guess: the buffer grows here if more arrives, and
      // is cut to what was read after the loop.
      if (bytes.size() < got + n) bytes.resize(got + n);
      std::copy(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n), bytes.begin() + static_cast<std::ptrdiff_t>(got));
      got += n;
    }
    bytes.resize(got);
  }
  *cars = ParseSetFile(bytes, path);
  // The raw bytes, comments and byte order mark included, so a caller can hand them to SaveSet
  // unchanged.
  return bytes;
}

std::optional<std::string> CarFolderName(FileSystem& fs, const std::string& utf8) {
  try {
    return NameFromArgument(fs.NameFromUtf8(utf8));
  } catch (const InOutError&) {
    return std::nullopt;
  }
}

SetListing ListSets(FileSystem& fs, const std::string& gameDir) {
  SetListing listing;
  for (CarSet& set : SetFiles(fs, gameDir)) {
    try {
      ReadCars(fs, set);
      listing.sets.push_back(std::move(set));
    } catch (const DamagedFileError& e) {
      // This message already names the file, while the one below has the path put in front. Either
      // way the loop goes on, so one bad file does not hide the other sets.
      listing.problems.push_back(e.what());
    } catch (const InOutError& e) {
      listing.problems.push_back("\"" + ShownPath(set.file) + "\": " + e.what());
    }
  }
  return listing;
}

CarSet FindSet(FileSystem& fs, const std::string& gameDir, const std::string& name) {
  std::vector<CarSet> found = Matching(fs, gameDir, name);
  if (found.empty()) {
    throw SetError("no set \"" + name + "\" in \"" + ShownPath(SetsFolderOf(gameDir)) + "\"");
  }
  if (found.size() > 1) {
    std::string names;
    for (const CarSet& set : found) names += (names.empty() ? "\"" : " and \"") + set.name + "\"";
    throw SetError("\"" + name + "\" names more than one set, in letter case only different: " + names +
                   "; give the name exactly");
  }
  // Only the chosen file is read, so a damaged set elsewhere does not stop this one from being
  // found.
  ReadCars(fs, found[0]);
  return found[0];
}

bool SaveSet(FileSystem& fs, const std::string& gameDir, const std::string& name, std::span<const std::uint8_t> bytes) {
  if (std::string problem = SetNameProblem(name); !problem.empty()) {
    throw SetError("can't save a set named \"" + name + "\": " + problem);
  }
  std::string file = SetsFolderOf(gameDir) + "\\" + name + std::string(kExtension);
  bool replaced = false;
  for (const CarSet& set : Matching(fs, gameDir, name)) {
    // A set kept by an apply is never the target of a save.
    if (set.applied) continue;
    file = set.file;  // "gt" replaces "GT": one set, in the file it has (on Windows the same one)
    replaced = true;
    break;
  }
  MakeSetFolders(fs, gameDir, false);
  ReplaceFileContents(fs, file, bytes);
  return replaced;
}

CarSet DeleteSet(FileSystem& fs, const std::string& gameDir, const std::string& name) {
  CarSet set = FindSet(fs, gameDir, name);
  fs.Remove(set.file);
  // Looks for the file again after the removal, so one that is still there becomes an error and
  // not a reported success.
  if (fs.FileExists(set.file)) throw InOutError(kFileAccessDenied, set.file);
  return set;
}

namespace {
// Shared by the whole process: a test that sets it has to put nullptr back, or later calls go on
// using its clock.
LocalTime (*appliedSetClock)() = nullptr;
}  // namespace

LocalTime AppliedSetTime() { return appliedSetClock != nullptr ? appliedSetClock() : LocalTimeNow(); }
void SetAppliedSetClock(LocalTime (*clock)()) { appliedSetClock = clock; }

// Adds no number, so the name KeepAppliedTicks returns can differ from this one when the minute
// was already taken.
std::string AppliedSetName(const LocalTime& when) {
  return std::string(kAppliedPrefix) + std::to_string(when.year) + "-" + TwoDigits(when.month) + "-" +
         TwoDigits(when.day) + " " + TwoDigits(when.hour) + ":" + TwoDigits(when.minute);
}

std::string KeepAppliedTicks(FileSystem& fs, const std::string& gameDir, const std::vector<std::string>& replaced,
                             const LocalTime& when) {
  MakeSetFolders(fs, gameDir, true);
  const std::string folder = AppliedFolderOf(gameDir);
  std::vector<std::pair<AppliedStem, std::string>> kept;
  std::set<std::string> taken;
  for (const std::string& file : FilesIn(fs, folder)) {
    // Taken before the filters below, so a name is avoided even if its file is no applied set;
    // folding makes "10.22.TXT" block "10.22.txt" too.
    taken.insert(FoldCase(file));
    if (!EndsWithTxt(file)) continue;
    if (auto stem = ParseAppliedStem(std::string_view(file).substr(0, file.size() - kExtension.size()))) {
      kept.emplace_back(*stem, file);
    }
  }
  const std::string minute = std::to_string(when.year) + "-" + TwoDigits(when.month) + "-" + TwoDigits(when.day) +
                             " " + TwoDigits(when.hour) + "." + TwoDigits(when.minute);
  std::string stem = minute;
  // With "2026-12-18 10.22.txt" and its " (2)" present, n reaches 3 and the stem ends in " (3)".
  for (int n = 2; taken.count(FoldCase(stem + std::string(kExtension))) != 0; ++n) {
    stem = minute + " (" + std::to_string(n) + ")";
  }
  // Dereferenced unchecked, so the stem built above must fit ParseAppliedStem, which takes a year
  // of four digits.
  const AppliedStem made = *ParseAppliedStem(stem);
  const std::string comment = "Tarvik Manager: the cars ticked before the apply of " + minute.substr(0, 13) + ":" +
                              TwoDigits(when.minute) + ":" + TwoDigits(when.second);
  // Written before anything is removed, so a failed write leaves the older sets in place.
  ReplaceFileContents(fs, folder + "\\" + stem + std::string(kExtension), FormatSetFile(comment, replaced));

  // The oldest go, never the one just made (a clock put back makes it look old).
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
  // The new set is not in kept, hence the minus 1: of 10 older sets indexes 0 to 8 stay and index
  // 9 goes, making 10 with the new one.
  for (std::size_t i = kAppliedSetsKept - 1; i < kept.size(); ++i) fs.Remove(folder + "\\" + kept[i].second);
  return made.name;
}

}  // namespace tarvik
