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
#include "install/test_archives.h"
#include "support/byte_builder.h"
#include "tests/reliability/rich_fixture.h"

namespace {

using tarvik::testing::Bytes;
using Seed = std::vector<std::uint8_t>;

// Creates the target folder on demand, so callers can name a new corpus freely. A seed of the same
// name is overwritten on a second run, while files under other names stay. Binary mode matters
// because several seeds differ just in their line ends.
void Put(const std::filesystem::path& dir, const std::string& name, const Seed& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies by the string's length, not up to a zero byte, so whole archives held in a std::string
// pass through unchanged.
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
  // One byte differs from every-piece.ds and the length is the same, so a reader has to stop
  // because of what it reads, not because the bytes run out.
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
    // main picks "demo-car-1.car" out by this name for a second corpus, so a change to the naming
    // must be made there too.
    seeds.emplace_back("demo-car-" + std::to_string(car) + ".car",
                       tarvik::SerializeDS(tarvik::demo::MakeCarDescription(car)));
  }
  Bytes small;
  // The explicit length 3 keeps the zero byte inside the string; built from the bare literal it
  // would end after "a".
  small.Header(2).Table(1, 1).Str("Cond").U32(1).U32(0).Raw({0}).Row(3, 1).Int(-7).Float(0x3F800000)
      .Raw({16}).U32(3).Str(std::string("a\0b", 3)).Raw({0})
      .Table(1, 2).Row(0, 1);
  seeds.emplace_back("small.car", small.data());
  return seeds;
}

std::vector<std::pair<std::string, Seed>> SelectionSeeds() {
  std::vector<std::pair<std::string, Seed>> seeds;
  tarvik::CarList cars;
  // Slots count from 1: the increment comes before the index, so Alpha lands in 1, Bora in 2 and
  // Car025 in 3, and the count always equals the last slot used.
  for (const char* name : {"Alpha", "Bora", "Car025"}) cars.AddonCars[++cars.AddonCarCount].FolderName = name;
  seeds.emplace_back("none-ticked.ini", tarvik::FormatINI(cars));
  // Ticks Bora and Car025 and leaves Alpha, so the second file differs from the first in its ticks
  // alone.
  cars.AddonCars[2].Selected = cars.AddonCars[3].Selected = true;
  seeds.emplace_back("two-ticked.ini", tarvik::FormatINI(cars));
  seeds.emplace_back("lf-only-no-last-end.ini", Text("Tarvik Manager INI file\n\nCars:\nAlpha\nBora"));
  seeds.emplace_back("two-sections.ini", Text("x\r\ny\r\nCars:\r\nAlpha\r\n\r\nnoise\r\nCars:\r\nBora\r\n"));
  // The heading stands on the very first line here, followed by two near misses of it: one in
  // lower case, one with a trailing space.
  seeds.emplace_back("cars-on-line-one.ini", Text("Cars:\r\nAlpha\r\ncars:\r\nCars: \r\nBora\r\n"));
  return seeds;
}

// Archives as players get them, good and hostile, made as the install tests make them.
std::vector<std::pair<std::string, Seed>> ArchiveSeeds(const std::filesystem::path& scratch) {
  using tarvik::testing::ArchiveEntry;
  using tarvik::testing::File;
  using tarvik::testing::Other;
  using Type = ArchiveEntry::Type;
  // The car entries built below share these bytes, so the archives differ in layout, names and
  // format rather than in the car itself.
  const Seed carBytes = tarvik::SerializeDS(tarvik::demo::MakeCarDescription(5));
  const std::string car(carBytes.begin(), carBytes.end());
  std::vector<std::pair<std::string, Seed>> seeds;
  // WriteArchive works on a path, so each archive goes through a file in scratch, which must
  // already exist. The bytes are added as a seed under the file's name and also returned, so that
  // a later archive can hold this one as an entry.
  auto made = [&](const std::string& name, const std::string& format, const std::vector<ArchiveEntry>& entries,
                  const char* options = nullptr) {
    const std::filesystem::path path = scratch / name;
    tarvik::testing::WriteArchive(path.string(), format, entries, options);
    const std::string bytes = tarvik::testing::ReadFileText(path.string());
    std::filesystem::remove(path);
    seeds.emplace_back(name, Text(bytes));
    return bytes;
  };
  // Mixes a car at the top level, an explicit folder entry, cars two folders down and a car file
  // whose name differs in case.
  const std::vector<ArchiveEntry> pack = {File("EditCar.car", car), File("paint.dds", "top"),
                                          Other(Type::kFolder, "Cars/"), File("Cars/Kestrel/EditCar.car", car),
                                          File("Cars/Kestrel/skin/body.dds", "kkkk"), File("Cars/Nova/editcar.CAR", car)};
  for (const char* format : {"zip", "7z", "tar", "tar.gz", "tar.xz", "tar.bz2"}) made(std::string("pack.") + format, format, pack);
  seeds.emplace_back("pack.rar", Text(tarvik::testing::RarArchive({{"EditCar.car", car}, {"Nova\\EditCar.car", car}})));
  seeds.emplace_back("accents-utf8.zip", Text(tarvik::testing::ZipArchive(
                                              {{"Caf\u00E9 GT/EditCar.car", car}, {"Caf\u00E9 GT/Gr\u00F6\u00DFe.txt", "g"}}, true)));
  // In code page 437 the byte 0x82 is the same accented letter that the UTF-8 seed spells with two
  // bytes, so both archives name the same folder. The space after it also ends the hex escape,
  // which would otherwise take in further hex digits.
  seeds.emplace_back("accents-cp437.zip",
                     Text(tarvik::testing::ZipArchive({{"Caf\x82 GT/EditCar.car", car}}, false)));
  made("accents.7z", "7z", {File("Caf\u00E9 GT/EditCar.car", car), File("\u00C9clair/EditCar.car", car)});
  const std::string inner = made("inner.zip", "zip", {File("EditCar.car", car)});
  const std::string inner7z = made("inner.7z", "7z", {File("Wren/EditCar.car", car)});
  made("archives.zip", "zip", {File("Kestrel.zip", inner), File("More/Bora.7z", inner7z), File("Nova/EditCar.car", car)});
  // Builds from the inside out: the car lies in Inner.zip, that in Middle.zip, and that in
  // deeper.zip, one level more than archives.zip has.
  const std::string middle = made("middle.zip", "zip", {File("Inner.zip", inner)});
  made("deeper.zip", "zip", {File("Middle.zip", middle)});
  // The hostile entry follows a good car, so a reader has already accepted something when it meets
  // the path that climbs out. The link and device seeds below keep the same order.
  made("climb.tar", "tar", {File("Kestrel/EditCar.car", car), File("../evil.txt", "x")});
  made("symlink.zip", "zip", {File("Kestrel/EditCar.car", car), Other(Type::kSymlink, "Kestrel/link", "../..")});
  made("hardlink.tar", "tar", {File("Kestrel/EditCar.car", car), Other(Type::kHardlink, "Kestrel/h", "Kestrel/EditCar.car")});
  made("device.tar", "tar", {File("Kestrel/EditCar.car", car), Other(Type::kDevice, "Kestrel/tty")});
  // The last two names differ just in case, so they are two files on a case-sensitive file system
  // and one on others.
  made("case-twins.zip", "zip", {File("Kestrel/EditCar.car", car), File("Kestrel/A.dds", "1"), File("kestrel/a.dds", "2")});
  made("encrypted.zip", "zip", {File("Kestrel/EditCar.car", car)}, "zip:encryption=zipcrypt");
  // 4 << 20 is 4,194,304: that many zeros shrink to a few kilobytes under gzip.
  made("bomb.tar.gz", "tar.gz", {File("Kestrel/EditCar.car", car), tarvik::testing::Zeros("Kestrel/zeros.dds", 4 << 20)});
  seeds.emplace_back("encrypted-header.7z", Text(tarvik::testing::EncryptedHeader7z()));
  // Declares 0xF0000000, or 4,026,531,840 bytes, for an entry that holds the four of "tiny". The
  // figure still fits the 32-bit size field of a plain ZIP.
  seeds.emplace_back("declared-huge.zip", Text(tarvik::testing::ZipArchive(
                                             {{"Kestrel/EditCar.car", car}, {"Kestrel/huge.dds", "tiny"}}, true,
                                             {{"Kestrel/huge.dds", 0xF0000000u}})));
  // made has just added the complete archive as the last seed, and the next line swaps its bytes
  // for the first half, so nothing may be added in between. 7z keeps its main header at the end,
  // which the cut removes.
  const std::string whole = made("cut.7z", "7z", pack);
  seeds.back().second = Text(whole.substr(0, whole.size() / 2));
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
  const std::filesystem::path scratch = out / ".archives";
  std::filesystem::create_directories(scratch);
  // The seeds are all built in memory before the loop's first Put, so scratch has to exist before
  // this line and can go once the loop is done.
  for (const auto& [name, bytes] : ArchiveSeeds(scratch)) Put(out / "install_engine", name, bytes);
  std::filesystem::remove_all(scratch);
  return 0;
}
