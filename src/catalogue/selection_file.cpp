#include "catalogue/selection_file.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/path_text.h"
#include "platform/safe_replace.h"
#include "util/errors.h"

namespace tarvik {

namespace {

constexpr std::string_view kFirstLine = "Tarvik Manager INI file";
constexpr std::string_view kCarsLine = "Cars:";
constexpr std::string_view kLineEnd = "\r\n";

// Reads the file line by line as a text file does: a line ends at a line feed, and a
// carriage return right before it is not part of the line; past the end every line reads
// as empty.
class LineReader {
 public:
  explicit LineReader(std::span<const std::uint8_t> bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  bool Eof() const { return pos_ >= text_.size(); }

  std::string_view ReadLine() {
    if (Eof()) return {};
    std::size_t end = text_.find('\n', pos_);
    std::string_view line;
    if (end == std::string_view::npos) {
      line = text_.substr(pos_);
      pos_ = text_.size();
    } else {
      line = text_.substr(pos_, end - pos_);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      pos_ = end + 1;
    }
    return line;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string SelectionFilePath(const std::string& gameDir) {
  std::string path;
  JoinChild(gameDir, kSelectionFileName, &path);
  return path;
}

std::vector<std::uint8_t> FormatINI(const CarList& cars) {
  std::string text;
  for (std::string_view line : {kFirstLine, std::string_view{}, kCarsLine}) {
    text += line;
    text += kLineEnd;
  }
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) {
    const TAddonCar& car = cars.AddonCars[i];
    if (!car.Selected) continue;
    text += car.FolderName;
    text += kLineEnd;
  }
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

namespace {

// What a line of the file is to the reader.
enum class LineKind {
  kHeader,        // line 1 or 2: never looked at
  kOutside,       // not in a car section, and not "Cars:"
  kSectionStart,  // "Cars:"
  kName,          // in a car section: a folder name to tick
  kSectionEnd,    // the empty line that ends a car section
};

// Calls visit(number, text, kind) for every line of the file, numbered from 1, by the
// reading rules: the first two lines are skipped unread; a "Cars:" line opens a car
// section, which runs to the next empty line or the end of the file; there may be several.
template <typename Visit>
void ForEachLine(std::span<const std::uint8_t> bytes, Visit visit) {
  LineReader in(bytes);
  std::int32_t number = 0;
  auto next = [&](std::string_view* line) {
    if (in.Eof()) return false;
    ++number;
    *line = in.ReadLine();
    return true;
  };
  std::string_view line;
  for (int header = 0; header < 2 && next(&line); ++header) visit(number, line, LineKind::kHeader);
  while (next(&line)) {
    if (line != kCarsLine) {
      visit(number, line, LineKind::kOutside);
      continue;
    }
    visit(number, line, LineKind::kSectionStart);
    while (next(&line)) {
      if (line.empty()) {
        visit(number, line, LineKind::kSectionEnd);
        break;
      }
      visit(number, line, LineKind::kName);
    }
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The same apart from ASCII letter case and blanks at either end.
bool NearlyEqual(std::string_view a, std::string_view b) { return SameIgnoringCase(Trimmed(a), Trimmed(b)); }

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void ParseINI(std::span<const std::uint8_t> bytes, CarList& cars) {
  // Every car a name line matches, so a long file costs one look-up per line.
  std::unordered_multimap<std::string_view, std::int32_t> byName;
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) byName.emplace(cars.AddonCars[i].FolderName, i);

  ForEachLine(bytes, [&](std::int32_t, std::string_view name, LineKind kind) {
    if (kind != LineKind::kName) return;
    auto [first, last] = byName.equal_range(name);
    for (auto it = first; it != last; ++it) cars.AddonCars[it->second].Selected = true;
  });
}

std::vector<std::string> ListedNames(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> names;
  ForEachLine(bytes, [&](std::int32_t, std::string_view name, LineKind kind) {
    if (kind == LineKind::kName) names.emplace_back(name);
  });
  return names;
}

std::vector<UnusedLine> UnusedLines(std::span<const std::uint8_t> bytes, const CarList& cars) {
  std::unordered_set<std::string_view> names;
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) names.insert(cars.AddonCars[i].FolderName);

  std::vector<UnusedLine> unused;
  std::int32_t sectionEnd = 0;  // the empty line that ended the last car section
  bool sectionSeen = false;
  ForEachLine(bytes, [&](std::int32_t number, std::string_view text, LineKind kind) {
    std::string why;
    switch (kind) {
      case LineKind::kHeader:
        // What the tool writes there is no loss; anything else is never read.
        if (text.empty() || (number == 1 && text == kFirstLine)) return;
        why = "the first two lines of the file are never read";
        break;
      case LineKind::kOutside:
        if (text.empty()) return;
        if (NearlyEqual(text, kCarsLine)) {
          why = "it differs from \"Cars:\" in letter case or spaces, so it opens no car section";
        } else if (sectionEnd > 0) {
          why = "it stands outside a car section: the empty line " + std::to_string(sectionEnd) + " ended the section";
        } else {
          why = sectionSeen ? "it stands outside a car section"
                            : "it stands outside a car section: no line \"Cars:\" comes before it";
        }
        break;
      case LineKind::kSectionStart:
        sectionSeen = true;
        sectionEnd = 0;
        return;
      case LineKind::kSectionEnd:
        sectionEnd = number;
        return;
      case LineKind::kName: {
        if (names.count(text) != 0) return;
        for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) {
          if (NearlyEqual(text, cars.AddonCars[i].FolderName)) {
            why = "it differs from the car folder \"" + cars.AddonCars[i].FolderName +
                  "\" in letter case or spaces, and names must match exactly";
            break;
          }
        }
        if (why.empty()) why = "no car folder has that name";
        break;
      }
    }
    unused.push_back({number, std::string(text), std::move(why)});
  });
  return unused;
}

void WriteINI(FileSystem& fs, const std::string& gameDir, const CarList& cars) {
  fs.SetCurrentDir(gameDir);
  std::vector<std::uint8_t> bytes = FormatINI(cars);
  ReplaceFileContents(fs, SelectionFilePath(gameDir), bytes);
}

void ReadINI(FileSystem& fs, const std::string& gameDir, CarList& cars) {
  fs.SetCurrentDir(gameDir);
  std::string path = SelectionFilePath(gameDir);
  if (!EntryExists(fs, path)) return;
  std::vector<std::uint8_t> bytes = fs.ReadWholeFile(path);
  ParseINI(bytes, cars);
}

}  // namespace tarvik
