#include "catalogue/car_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/disk_file_system.h"
#include "support/byte_builder.h"
#include "support/temp_folder.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::Bytes;
using testing::Shown;
using testing::TempFolder;

// Writes down what the splash window would be told, in order.
class RecordingObserver : public ScanObserver {
 public:
  void AutosMissing(const std::string& message) override { events.push_back("warning: " + message); }
  void ShowProgress(bool visible) override { events.push_back(visible ? "show" : "hide"); }
  void Progress(const std::string& caption) override { events.push_back("caption: " + caption); }
  std::vector<std::string> events;
};

// A car file whose one value tells which car it is.
std::vector<std::uint8_t> CarFile(std::int32_t mark) {
  Bytes b;
  b.Header(1).Table(1, 0).Row(1, 0).Int(mark);
  return b.data();
}

std::vector<std::string> Names(const CarList& cars) {
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= cars.AddonCarCount; ++i) names.push_back(cars.AddonCars[i].FolderName);
  return names;
}

class SearchAutosTest : public ::testing::Test {
 protected:
  // The folders of Autos in the order the listing gives them, "." and ".." left out.
  std::vector<std::string> ListingOrder() {
    std::vector<std::string> names;
    for (const DirEntry& e : fs.ListDirectory(game.Path() + "/Autos"))
      if (e.name != "." && e.name != "..") names.push_back(e.name);
    return names;
  }

  TempFolder game;
  DiskFileSystem fs;
  CarList cars;
  DescriptionStore store;
  RecordingObserver observer;
};

TEST_F(SearchAutosTest, ListsOnlyFoldersHoldingACarFileInListingOrder) {
  game.WriteFile("Autos/A/EditCar.car", CarFile(1));
  game.MakeDir("Autos/B");                                 // no car file
  game.WriteFile("Autos/D/editcar.CAR", CarFile(4));       // found as on Windows, whatever the case
  game.WriteFile("Autos/.Hidden/EditCar.car", CarFile(5)); // hidden folders are cars like any other
  game.WriteFile("Autos/E.car", CarFile(6));               // a file directly in Autos is no car
  game.WriteFile("Autos/a\\b/EditCar.car", CarFile(7));    // a name no Windows folder can have

  SearchAutos(fs, game.Path(), cars, store, observer);

  std::vector<std::string> expected;
  for (const std::string& name : ListingOrder())
    if (name == "A" || name == "D" || name == ".Hidden") expected.push_back(name);
  ASSERT_EQ(expected.size(), 3u);
  EXPECT_THAT(Names(cars), ElementsAreArray(expected));

  std::vector<std::string> events{"show"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    events.push_back("caption: " + std::to_string(i + 1) + "/3 (" + expected[i] + ")");
  }
  events.push_back("hide");
  EXPECT_THAT(observer.events, ElementsAreArray(events));

  // every car's description sits under its own car number
  for (std::int32_t car = 1; car <= 3; ++car) {
    const std::string& name = cars.AddonCars[car].FolderName;
    std::int32_t mark = name == "A" ? 1 : name == "D" ? 4 : 5;
    EXPECT_EQ(store.AutoValue(car, 1, 1, 1).IntValue(), mark) << name;
  }
  EXPECT_EQ(store.AutoTableCount(4), 0);
  EXPECT_FALSE(cars.AddonCars[1].Selected);
}

// The cars a scan found are passed over without looking for their files again; the answer
// is the one a search of its own gives.
TEST_F(SearchAutosTest, NestedCarsAreFoundAlikeWithOrWithoutTheScansCars) {
  game.WriteFile("Autos/Alpha/EditCar.car", Bytes().Header(0).data());
  game.WriteFile("Autos/Alpha/Spare/EditCar.car", Bytes().Header(0).data());  // inside a car: not nested
  game.WriteFile("Autos/Pack/Kestrel/EditCar.car", Bytes().Header(0).data());
  game.MakeDir("Autos/Empty");
  auto names = [](const std::vector<NestedCar>& nested) {
    std::vector<std::string> out;
    for (const NestedCar& n : nested) out.push_back(n.folder + "/" + n.car);
    return out;
  };
  SearchAutos(fs, game.Path(), cars, store, observer);
  ASSERT_EQ(Names(cars), std::vector<std::string>{"Alpha"});
  const std::vector<std::string> expected{"Pack/Kestrel"};
  EXPECT_EQ(names(FindNestedCars(fs, game.Path())), expected);
  EXPECT_EQ(names(FindNestedCars(fs, game.Path(), Names(cars))), expected);
}

// A car is a folder holding a *file* EditCar.car: A (the file) is listed, B (nothing) and C
// (a folder of that name) are not, and C is named so that check can say why. The scan
// reads only A.
TEST_F(SearchAutosTest, AFolderNamedLikeTheCarFileMakesNoCar) {
  game.WriteFile("Autos/A/EditCar.car", CarFile(1));
  game.MakeDir("Autos/B");
  game.MakeDir("Autos/C/EditCar.car");

  std::vector<std::string> folders;
  std::vector<std::string> leftOut;
  std::vector<std::string> carFileFolders;
  ASSERT_TRUE(FindCarFolders(fs, game.Path(), &folders, &leftOut, &carFileFolders));
  EXPECT_THAT(folders, ElementsAre("A"));
  EXPECT_THAT(leftOut, ElementsAre());
  EXPECT_THAT(carFileFolders, ElementsAre("C"));
  EXPECT_EQ(CarFileFolderText("C"), "\"" + Shown("Autos\\C") + "\" holds a folder named EditCar.car: not a car, not listed");

  SearchAutos(fs, game.Path(), cars, store, observer);
  EXPECT_THAT(Names(cars), ElementsAre("A"));
  EXPECT_THAT(observer.events, ElementsAre("show", "caption: 1/1 (A)", "hide"));
  EXPECT_EQ(store.AutoValue(1, 1, 1, 1).IntValue(), 1);
  EXPECT_TRUE(FindNestedCars(fs, game.Path()).empty());
}

#ifndef _WIN32
// The folders left out for a "\" in their names (Linux allows it) are named, so that check
// and list can say why.
TEST_F(SearchAutosTest, FoldersWhoseNamesHoldABackslashAreLeftOutAndNamed) {
  game.WriteFile("Autos/A/EditCar.car", CarFile(1));
  game.WriteFile("Autos/a\\b/EditCar.car", CarFile(7));
  std::vector<std::string> folders;
  std::vector<std::string> leftOut;
  ASSERT_TRUE(FindCarFolders(fs, game.Path(), &folders, &leftOut));
  EXPECT_THAT(folders, ElementsAre("A"));
  EXPECT_THAT(leftOut, ElementsAre("a\\b"));
  EXPECT_EQ(LeftOutFolderText("a\\b"), "car folder \"a\\b\" in \"" + Shown("Autos\\") +
                                            "\" is left out: its name holds \"\\\", which the game reads as a folder "
                                            "separator");
}
#endif

TEST_F(SearchAutosTest, CaptionsCarryPlainDecimalNumbers) {
  for (int i = 0; i < 12; ++i) game.WriteFile("Autos/Car" + std::to_string(i) + "/EditCar.car", CarFile(i));
  SearchAutos(fs, game.Path(), cars, store, observer);
  ASSERT_EQ(cars.AddonCarCount, 12);
  ASSERT_EQ(observer.events.size(), 14u);
  EXPECT_EQ(observer.events[1], "caption: 1/12 (" + cars.AddonCars[1].FolderName + ")");
  EXPECT_EQ(observer.events[10], "caption: 10/12 (" + cars.AddonCars[10].FolderName + ")");
  EXPECT_EQ(ProgressCaption(3, 12, "Alpha"), "3/12 (Alpha)");
}

TEST_F(SearchAutosTest, AnEmptyAutosShowsAndHidesTheProgressAndReadsNothing) {
  game.MakeDir("Autos");
  game.WriteFile("Autos/readme.txt", std::string("not a car"));
  cars.AddonCarCount = 7;  // whatever was there before
  SearchAutos(fs, game.Path(), cars, store, observer);
  EXPECT_EQ(cars.AddonCarCount, 0);
  EXPECT_THAT(observer.events, ElementsAre("show", "hide"));
  EXPECT_EQ(store.AutoTableCount(1), 0);
}

TEST_F(SearchAutosTest, AMissingAutosIsAWarningAndAnEmptyList) {
  game.WriteFile("Autos", std::string("a file, not the folder"));
  cars.AddonCarCount = 7;
  SearchAutos(fs, game.Path(), cars, store, observer);
  EXPECT_EQ(cars.AddonCarCount, 0);
  EXPECT_THAT(observer.events, ElementsAre("warning: \"Autos\\\" not found"));
}

TEST_F(SearchAutosTest, AMissingGameFolderIsTheIoError) {
  try {
    SearchAutos(fs, game.Path() + "/gone", cars, store, observer);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_TRUE(observer.events.empty());
}

// A car file that doesn't read marks its car damaged, naming the file, the offset and the
// cause, and the scan goes on: the cars before and after it are read and listed.
TEST_F(SearchAutosTest, ADamagedCarFileMarksItsCarAndTheScanGoesOn) {
  Bytes rows513 = Bytes().Header(2).Table(0, 0).Table(513, 0);
  for (std::uint32_t r = 1; r <= 513; ++r) rows513.Row(0, r);
  std::vector<std::uint8_t> cut = CarFile(7);
  cut.resize(cut.size() - 3);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::string damage;  // after "<path>\""
  } cases[] = {
      {"an unknown value tag", Bytes().Header(1).Table(1, 0).Row(1, 0).Raw({4, 0, 0, 0, 0}).data(),
       "\": unknown value tag 4 at offset 131 (table 1, row 1, value 1)"},
      {"a cut file", cut, "\": cut short in the value at offset 131 (table 1, row 1, value 1; 5 bytes needed, 2 left)"},
      {"a fourth table", Bytes().Header(4).Table(0, 0).Table(0, 0).Table(0, 0).Table(0, 0).data(),
       "\" cannot be read at offset 8: it counts 4 tables, and a car file may have at most 3"},
      {"a 513th row", rows513.data(), "\" cannot be read at offset 74: it counts 513 rows in table 2, and a table may have at most 512"},
      {"300 conditions", Bytes().Header(1).Table(1, 0).Str("Cond").U32(300).data(),
       "\" cannot be read at offset 70: it counts 300 conditions before row 1 of table 1, and a table may have at most 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (int i = 1; i <= 5; ++i) folder.WriteFile("Autos/C" + std::to_string(i) + "/EditCar.car", CarFile(i));
    CarList probe;
    DescriptionStore probeStore;
    SearchAutos(fs, folder.Path(), probe, probeStore, observer);
    // the damaged car first, in the middle and last in list order
    for (int at : {1, 3, 5}) {
      SCOPED_TRACE("car " + std::to_string(at));
      const std::string bad = probe.AddonCars[at].FolderName;
      folder.WriteFile("Autos/" + bad + "/EditCar.car", c.file);
      CarList list;
      DescriptionStore descriptions;
      SearchAutos(fs, folder.Path(), list, descriptions, observer);
      ASSERT_EQ(list.AddonCarCount, 5);
      for (std::int32_t car = 1; car <= 5; ++car) {
        const TAddonCar& listed = list.AddonCars[car];
        if (car == at) {
          const std::string path = folder.Path() + "\\Autos\\" + bad + "\\EditCar.car";
          const std::string prefix = c.damage[1] == ':' ? "damaged car file \"" : "car file \"";
          EXPECT_EQ(listed.Damage, prefix + Shown(path) + c.damage);
        } else {
          EXPECT_FALSE(listed.Damaged()) << listed.Damage;
          EXPECT_EQ(descriptions.AutoValue(car, 1, 1, 1).IntValue(), listed.FolderName[1] - '0');
        }
      }
      folder.WriteFile("Autos/" + bad + "/EditCar.car", CarFile(bad[1] - '0'));
    }
  }
}

#ifndef _WIN32
// A pipe where the car file should be: damaged too, and read without waiting.
TEST_F(SearchAutosTest, ACarFileThatCannotBeOpenedMarksItsCarDamaged) {
  game.WriteFile("Autos/A/EditCar.car", CarFile(1));
  game.WriteFile("Autos/B/EditCar.car", CarFile(2));
  const std::string pipe = game.Path() + "/Autos/B/EditCar.car";
  std::filesystem::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  SearchAutos(fs, game.Path(), cars, store, observer);
  ASSERT_EQ(cars.AddonCarCount, 2);
  for (std::int32_t car = 1; car <= 2; ++car) {
    if (cars.AddonCars[car].FolderName == "A") {
      EXPECT_FALSE(cars.AddonCars[car].Damaged());
    } else {
      EXPECT_EQ(cars.AddonCars[car].Damage.rfind("car file \"" + Shown(game.Path() + "\\Autos\\B\\EditCar.car") +
                                                     "\" cannot be read: ",
                                                 0),
                0u)
          << cars.AddonCars[car].Damage;
    }
  }
}
#endif

// Cars past 256 are read like any other, up to the list's 1024; the folders after the
// 1024th are left out, in listing order, and named.
TEST_F(SearchAutosTest, UpTo1024CarsAreReadAndTheFoldersPastThemAreLeftOut) {
  for (int i = 1; i <= 1030; ++i) game.WriteFile("Autos/" + std::to_string(i) + "/EditCar.car", CarFile(i));
  SearchAutos(fs, game.Path(), cars, store, observer);
  ASSERT_EQ(cars.AddonCarCount, 1024);
  const std::vector<std::string> order = ListingOrder();
  ASSERT_EQ(order.size(), 1030u);
  EXPECT_EQ(cars.LeftOut, std::vector<std::string>(order.begin() + 1024, order.end()));
  for (std::int32_t car : {1, 256, 257, 300, 1024}) {
    EXPECT_EQ(cars.AddonCars[car].FolderName, order[static_cast<std::size_t>(car - 1)]);
    EXPECT_FALSE(cars.AddonCars[car].Damaged()) << cars.AddonCars[car].Damage;
    EXPECT_EQ(store.AutoValue(car, 1, 1, 1).IntValue(), std::stoi(cars.AddonCars[car].FolderName));
  }
  EXPECT_EQ(observer.events[1], "caption: 1/1024 (" + order[0] + ")");
  EXPECT_EQ(LeftOutCarsText(cars), "1030 car folders hold an EditCar.car, and the list holds 1024: the 6 after the "
                                   "1024th are left out (\"" + order[1024] + "\", \"" + order[1025] + "\", \"" +
                                       order[1026] + "\", \"" + order[1027] + "\", \"" + order[1028] + "\" and 1 more)");
}

}  // namespace
}  // namespace tarvik
