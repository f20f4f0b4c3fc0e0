// Writes the fuzz targets' seed corpora: small files made by our own code, never taken
// from the game. Usage: tarvik_fuzz_seeds DIR (writes DIR/<target>/<name>).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/car_list.h"
#include "catalogue/selection_file.h"
#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "support/byte_builder.h"
#include "tests/reliability/rich_fixture.h"

namespace {

using tarvik::testing::Bytes;
using Seed = std::vector<std::uint8_t>;

void Put(const std::filesystem::path& dir, const std::string& name, const Seed& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Seed Text(const std::string& s) { return Seed(s.begin(), s.end()); }

// Data sets every reader of the format should see: the smallest file, one with every piece
// of the format, one stopped early, and the demo's front end.
std::vector<std::pair<std::string, Seed>> DataSetSeeds() {
  std::vector<std::pair<std::string, Seed>> seeds;
  Bytes smallest;
  smallest.Header(1).Table(1, 5).Row(1, 7).Int(42);
  seeds.emplace_back("smallest.ds", smallest.data());
  seeds.emplace_back("header-only.ds", Bytes().Header(0).data());
  tarvik::testing::RichFixture rich = tarvik::testing::MakeRichFixture();
  seeds.emplace_back("every-piece.ds", rich.bytes);
  Seed stopped = rich.bytes;
  stopped[rich.zeroPayloadTag] = 3;
  seeds.emplace_back("stops-early.ds", stopped);
  Bytes condBeforeEachRow;
  condBeforeEachRow.Header(1).Table(2, 9).Str("Cond").U32(1).U32(1).Str("a").Raw({0}).Row(1, 1).Text("x")
      .Str("Cond").U32(0).Row(1, 2).Float(0x7FC00001);
  seeds.emplace_back("cond-before-each-row.ds", condBeforeEachRow.data());
  seeds.emplace_back("demo-frontend.ds", tarvik::SerializeDS(tarvik::demo::MakeFrontEnd()));
  return seeds;
}

// Car files: the demo's cars (with and without the optional row 107), and small ones.
std::vector<std::pair<std::string, Seed>> CarSeeds() {
  std::vector<std::pair<std::string, Seed>> seeds;
  for (int car : {1, 5}) {
    seeds.emplace_back("demo-car-" + std::to_string(car) + ".car",
                       tarvik::SerializeDS(tarvik::demo::MakeCarDescription(car)));
  }
  Bytes small;
  small.Header(2).Table(1, 1).Str("Cond").U32(1).U32(0).Raw({0}).Row(3, 1).Int(-7).Float(0x3F800000)
      .Raw({16}).U32(3).Str(std::string("a\0b", 3)).Raw({0})
      .Table(1, 2).Row(0, 1);
  seeds.emplace_back("small.car", small.data());
  return seeds;
}

std::vector<std::pair<std::string, Seed>> SelectionSeeds() {
  std::vector<std::pair<std::string, Seed>> seeds;
  tarvik::CarList cars;
  for (const char* name : {"Alpha", "Bora", "Car025"}) cars.AddonCars[++cars.AddonCarCount].FolderName = name;
  seeds.emplace_back("none-ticked.ini", tarvik::FormatINI(cars));
  cars.AddonCars[2].Selected = cars.AddonCars[3].Selected = true;
  seeds.emplace_back("two-ticked.ini", tarvik::FormatINI(cars));
  seeds.emplace_back("lf-only-no-last-end.ini", Text("Tarvik Manager INI file\n\nCars:\nAlpha\nBora"));
  seeds.emplace_back("two-sections.ini", Text("x\r\ny\r\nCars:\r\nAlpha\r\n\r\nnoise\r\nCars:\r\nBora\r\n"));
  seeds.emplace_back("cars-on-line-one.ini", Text("Cars:\r\nAlpha\r\ncars:\r\nCars: \r\nBora\r\n"));
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarvik_fuzz_seeds DIR\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (const auto& [name, bytes] : DataSetSeeds()) {
    Put(out / "frontend_reader", name, bytes);
    Put(out / "round_trip", name, bytes);
    // the car reader takes at most three tables: the demo front end only tells it that
    if (name != "demo-frontend.ds") Put(out / "car_reader", name, bytes);
  }
  for (const auto& [name, bytes] : CarSeeds()) {
    Put(out / "car_reader", name, bytes);
    if (name == "demo-car-1.car") Put(out / "round_trip", name, bytes);
  }
  for (const auto& [name, bytes] : SelectionSeeds()) Put(out / "selection_file", name, bytes);
  return 0;
}
