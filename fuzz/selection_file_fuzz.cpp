// The settings-file reader on any bytes, held against a plain reading of the file's rules,
// line by line; and the writer's output for the cars the input names read back to the
// same ticks.
//
// The rules: a line ends at a line feed, a carriage return right before it is not part of
// the line, and past the end of the file every line reads as empty. The first two lines
// are skipped unread. Then, until the end of the file: a line that is exactly "Cars:"
// opens a car section, whose lines name cars up to the first empty line; every car whose
// folder name equals a name line byte for byte is ticked. Other lines are passed over.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/selection_file.h"

using namespace tarvik;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    std::string line = text.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = lf + 1;
  }
  return lines;
}

std::vector<std::string> NamesToTick(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::vector<std::string> names;
  std::size_t i = 2;
  while (i < lines.size()) {
    if (lines[i++] != "Cars:") continue;
    while (i < lines.size() && !lines[i].empty()) names.push_back(lines[i++]);
    ++i;  // the empty line that ends the section
  }
  return names;
}

// A car list of folder names close to what a file may hold: the fuzzer finds its way to
// them through the comparisons.
void FillCars(CarList& cars, const std::vector<std::string>& names) {
  cars = CarList{};
  for (const std::string& name : names) {
    cars.AddonCars[++cars.AddonCarCount].FolderName = name;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CarList cars;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The reader against the rules, with cars named like the lines that tend to trip it.
  const std::vector<std::string> known = {"Alpha", "Bora", "alpha", "Alpha ", "Cars:", "Tarvik Manager INI file",
                                          "Alpha\r", " ", "\t", "Car025"};
  FillCars(cars, known);
  ParseINI(std::span<const std::uint8_t>(data, size), cars);
  std::vector<std::string> names = NamesToTick(text);
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    bool named = false;
    for (const std::string& n : names) named = named || n == cars.AddonCars[car].FolderName;
    if (cars.AddonCars[car].Selected != named) std::abort();
  }

  // Written and read back: the input's lines as folder names, every other one ticked.
  // Folder names hold no line end and are never empty.
  std::vector<std::string> folders;
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line.find('\r') == std::string::npos && folders.size() < 64) folders.push_back(line);
  }
  FillCars(cars, folders);
  for (std::int32_t car = 1; car <= cars.AddonCarCount; car += 2) cars.AddonCars[car].Selected = true;
  std::vector<std::uint8_t> written = FormatINI(cars);
  CarList back;
  FillCars(back, folders);
  ParseINI(written, back);
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    bool tickedByName = false;
    for (std::int32_t other = 1; other <= cars.AddonCarCount; ++other) {
      tickedByName = tickedByName || (cars.AddonCars[other].Selected &&
                                      cars.AddonCars[other].FolderName == cars.AddonCars[car].FolderName);
    }
    if (back.AddonCars[car].Selected != tickedByName) std::abort();
  }
  return 0;
}
