// The settings-file reader on any bytes, held against the file's rules written out plainly
// (tests/reliability/selection_rules.h); and the writer's output for the cars the input
// names read back to the same ticks.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/selection_file.h"
#include "tests/reliability/selection_rules.h"

using namespace tarvik;

namespace {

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
  std::vector<std::string> names = testing::NamesToTick(text);
  for (std::int32_t car = 1; car <= cars.AddonCarCount; ++car) {
    bool named = false;
    for (const std::string& n : names) named = named || n == cars.AddonCars[car].FolderName;
    if (cars.AddonCars[car].Selected != named) std::abort();
  }

  // Written and read back: the input's lines as folder names, every other one ticked.
  // Folder names hold no line end and are never empty.
  std::vector<std::string> folders;
  for (const std::string& line : testing::SettingsLines(text)) {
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
