// make_test_packs DIR: the car packs the Windows build's end-to-end test installs with both
// programs (scripts/wine-install-test.sh): the same cars as a zip, a 7z and a tar.xz, one at
// the pack's top and the others in folders at several depths.

#include <iostream>

#include "dataset/writer.h"
#include "demo/demo_game.h"
#include "install/test_archives.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_test_packs DIR\n";
    return 2;
  }
  using tarvik::testing::File;
  auto car = [](int n) {
    const std::vector<std::uint8_t> bytes = tarvik::SerializeDS(tarvik::demo::MakeCarDescription(n));
    return std::string(bytes.begin(), bytes.end());
  };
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
  std::filesystem::create_directories(argv[1]);
  for (const char* format : {"zip", "7z", "tar.xz"}) {
    tarvik::testing::WriteArchive(std::string(argv[1]) + "/Pack." + format, format, entries);
  }
  return 0;
}
