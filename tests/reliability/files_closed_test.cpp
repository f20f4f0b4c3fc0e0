// Every file the front-end reader, the car reader and the settings file open is closed
// again, however the reading ends: an early stop, a cut file, a count the store cannot
// hold, a failing read. Counted in the recording file layer and in the process's own
// table of open files.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "catalogue/car_list.h"
#include "catalogue/car_reader.h"
#include "catalogue/description_store.h"
#include "catalogue/selection_file.h"
#include "dataset/reader.h"
#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "support/byte_builder.h"
#include "tests/reliability/game_folder.h"
#include "tests/reliability/recording_file_system.h"

namespace tarvik {
namespace {

using testing::RecordingFileSystem;
using testing::TempFolder;
using testing::TextBytes;
using testing::WriteFileBytes;
namespace stdfs = std::filesystem;

#ifdef _WIN32
// The process's open handles, files among them.
int OpenDescriptors() {
  DWORD n = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &n);
  return static_cast<int>(n);
}
#else
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : stdfs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}
#endif

TEST(FilesClosedTest, EveryFileOpenedForReadingIsClosedHoweverTheReadingEnds) {
  TempFolder root("tarvik-files-closed");
  const stdfs::path game = root.path();
  stdfs::create_directories(game / "FrontEnd2");
  stdfs::create_directories(game / "Autos/Car");

  const auto good = testing::Bytes().Header(1).Table(1, 1).Row(2, 1).Int(5).Text("five").data();
  auto cut = good;
  cut.resize(good.size() - 3);
  const auto unknownTag = testing::Bytes().Header(1).Table(1, 1).Row(2, 1).Int(5).Raw({3}).U32(0).data();
  const auto conds300 = testing::Bytes().Header(1).Table(1, 0).Str("Cond").U32(300).data();
  const auto fourTables =
      testing::Bytes().Header(4).Table(0, 0).Table(0, 0).Table(0, 0).Table(0, 0).data();

  DiskFileSystem posix;
  posix.SetCurrentDir(game.string());
  FaultInjectingFileSystem faulty(posix);
  const std::string frontEnd = "FrontEnd2\\FrontEnd.ds";
  auto readFrontEnd = [&](FileSystem& fs) {
    DataSet ds;
    OpenDS(fs, ds, frontEnd);
  };
  auto readCar = [&](FileSystem& fs) {
    DescriptionStore store;
    GetAutoInfo(fs, game.string(), "Car", 1, store);
  };
  auto readTicks = [&](FileSystem& fs) {
    CarList cars;
    cars.AddonCarCount = 1;
    cars.AddonCars[1].FolderName = "Car";
    ReadINI(fs, game.string(), cars);
  };

  struct Case {
    const char* name;
    const char* file;  // relative to the game folder
    std::vector<std::uint8_t> bytes;
    std::function<void(FileSystem&)> read;
    std::function<void()> fault;  // on the layer under the recording one
  } cases[] = {
      {"a whole front end", "FrontEnd2/FrontEnd.ds", good, readFrontEnd, {}},
      {"a front end the reader stops early in", "FrontEnd2/FrontEnd.ds", unknownTag, readFrontEnd, {}},
      {"a cut front end", "FrontEnd2/FrontEnd.ds", cut, readFrontEnd, {}},
      {"a front end whose read fails", "FrontEnd2/FrontEnd.ds", good, readFrontEnd,
       [&] { faulty.FailOn(FileOp::ReadSome, EIO); }},
      {"a whole car file", "Autos/Car/EditCar.car", good, readCar, {}},
      {"a cut car file", "Autos/Car/EditCar.car", cut, readCar, {}},
      {"a car file with 300 conditions", "Autos/Car/EditCar.car", conds300, readCar, {}},
      {"a car file with a fourth table", "Autos/Car/EditCar.car", fourTables, readCar, {}},
      {"a car file whose read fails", "Autos/Car/EditCar.car", good, readCar,
       [&] { faulty.FailOn(FileOp::ReadSome, EIO); }},
      {"a settings file", "TarvikMan.ini", TextBytes("Tarvik Manager INI file\r\n\r\nCars:\r\nCar\r\n"), readTicks, {}},
      {"a settings file of one line", "TarvikMan.ini", TextBytes("Cars:"), readTicks, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(game / c.file, c.bytes);
    faulty.Clear();
    if (c.fault) c.fault();
    RecordingFileSystem recorder(faulty);
    const int before = OpenDescriptors();
    try {
      c.read(recorder);
    } catch (const std::exception&) {
      // the reading may end in an error; what counts is what it leaves open
    }
    EXPECT_EQ(recorder.OpenFiles(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

}  // namespace
}  // namespace tarvik
