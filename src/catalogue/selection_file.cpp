#include "catalogue/selection_file.h"

#include <string_view>
#include <unordered_map>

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

// Calls listed(name) for every name line of every car section, in file order.
template <typename Listed>
void ForEachListedName(std::span<const std::uint8_t> bytes, Listed listed) {
  LineReader in(bytes);
  // The first two lines are not looked at, whatever they hold.
  in.ReadLine();
  in.ReadLine();
  do {
    if (in.ReadLine() != kCarsLine) continue;
    // A car section: name lines up to an empty line or the end of the file.
    for (std::string_view name = in.ReadLine(); !name.empty(); name = in.ReadLine()) listed(name);
  } while (!in.Eof());
}

}  // namespace

void ParseINI(std::span<const std::uint8_t> bytes, CarList& cars) {
  // Every car a name line matches, so a long file costs one look-up per line.
  std::unordered_multimap<std::string_view, std::int32_t> byName;
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) byName.emplace(cars.AddonCars[i].FolderName, i);

  ForEachListedName(bytes, [&](std::string_view name) {
    auto [first, last] = byName.equal_range(name);
    for (auto it = first; it != last; ++it) cars.AddonCars[it->second].Selected = true;
  });
}

std::vector<std::string> ListedNames(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> names;
  ForEachListedName(bytes, [&](std::string_view name) { names.emplace_back(name); });
  return names;
}

void WriteINI(FileSystem& fs, const std::string& gameDir, const CarList& cars) {
  fs.SetCurrentDir(gameDir);
  std::vector<std::uint8_t> bytes = FormatINI(cars);
  ReplaceFileContents(fs, SelectionFilePath(gameDir), bytes);
}

void ReadINI(FileSystem& fs, const std::string& gameDir, CarList& cars) {
  fs.SetCurrentDir(gameDir);
  std::string path = SelectionFilePath(gameDir);
  if (!fs.FileExists(path)) return;
  std::vector<std::uint8_t> bytes = fs.ReadWholeFile(path);
  ParseINI(bytes, cars);
}

}  // namespace tarvik
