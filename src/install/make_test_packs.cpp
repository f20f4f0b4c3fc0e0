// make_test_packs DIR: the car packs the Windows build's end-to-end test installs with both
// programs (scripts/wine-install-test.sh): the same cars as a zip, a 7z and a tar.xz, one at
// the pack's top and the others in folders at several depths.
// make_test_packs DIR --big MB: Big.tar, one car with MB megabytes of noise beside its car
// file, which takes the program seconds to install (the window tests of a long install).

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string_view>

#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "install/test_archives.h"

int main(int argc, char** argv) {
  const bool big = argc == 4 && std::string_view(argv[2]) == "--big";
  if (argc != 2 && !big) {
    std::cerr << "usage: make_test_packs DIR [--big MB]\n";
    return 2;
  }
  using tarvik::testing::File;
  auto car = [](int n) {
    const std::vector<std::uint8_t> bytes = tarvik::SerializeDS(tarvik::demo::MakeCarDescription(n));
    return std::string(bytes.begin(), bytes.end());
  };
  std::filesystem::create_directories(argv[1]);
  if (big) {
    // Noise, so that no format can make it smaller and the install reads every byte.
    std::string noise(std::strtoull(argv[3], nullptr, 10) << 20, '\0');
    std::mt19937_64 random(11);
    for (std::size_t i = 0; i + 8 <= noise.size(); i += 8) {
      const std::uint64_t r = random();
      std::memcpy(noise.data() + i, &r, 8);
    }
    tarvik::testing::WriteArchive(std::string(argv[1]) + "/Big.tar", "tar",
                                  {File("Big/EditCar.car", car(11)), File("Big/track.dat", std::move(noise))});
    return 0;
  }
  const std::vector<tarvik::testing::ArchiveEntry> entries = {
      File("EditCar.car", car(30)),
      File("paint.dds", std::string(70000, 'p')),
      File("Cars/Kestrel/EditCar.car", car(31)),
      File("Cars/Kestrel/skin/body.dds", std::string(250000, 'k') + car(3)),
      File("Cars/More/Nova/editcar.car", car(32)),
      File("Cars/More/Nova/wheel.dds", "nova"),
      File("Wren/EditCar.car", car(33)),
      File("Wren/readme.txt", "Wren, by a modder\r\n"),
  };
  for (const char* format : {"zip", "7z", "tar.xz"}) {
    tarvik::testing::WriteArchive(std::string(argv[1]) + "/Pack." + format, format, entries);
  }
  return 0;
}
