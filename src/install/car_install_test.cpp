/*
 * Runs CarInstaller against a small demo game on the real disk and compares whole folder trees
 * before and after. A test builds an archive or folder in its scratch folder, installs it through
 * CarInstallTest, then checks the result records and the bytes under "Autos". For refusals it
 * takes a snapshot of the game first and demands the same tree afterwards, usually with the
 * installer already made so that its lock file is part of the snapshot. FaultInjectingFileSystem
 * stands in for the disk where writes, renames or the trash must fail. The desktop trash is
 * redirected once for the whole program, before the tests start.
 */
#include "install/car_install.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <future>
#include <random>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "catalogue/car_scan.h"
#include "demo/demo_game.h"
#include "dataset/writer.h"
#include "install/entry_names.h"
#include "install/test_archives.h"
#include "platform/disk_file_system.h"
#include "platform/fault_injecting_file_system.h"
#include "platform/path_text.h"
#ifndef _WIN32
#include "platform/shared_library.h"
#endif
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/environment.h"
#include "util/errors.h"

namespace tarvik {
namespace {

using testing::ArchiveEntry;
using testing::File;
using testing::Other;
using testing::Zeros;
using testing::ReadFileText;
using testing::Shown;
using testing::TempFolder;
using testing::TreeOf;
using testing::WriteArchive;
using testing::WriteFileText;
using Type = ArchiveEntry::Type;

// The real trash of this test program: a folder of its own, set before GLib first looks.
const std::string& TrashHome() {
  // A function-local static, so the folder is made and the variable set exactly once, however many
  // tests ask for the path. The random number in the name keeps two runs of this program at the
  // same time out of each other's trash.
  static const std::string home = [] {
    const std::string dir = (std::filesystem::temp_directory_path() / ("tarvik-install-trash-" + std::to_string(std::random_device()()))).string();
    std::filesystem::create_directories(dir);
#ifndef _WIN32
    // The freedesktop trash lives in "Trash" under this folder, which is why the tests look in
    // "Trash/files" and "Trash/info". Windows has no such variable, so the checks of the trash's
    // contents are compiled out there.
    testing::SetEnvironment("XDG_DATA_HOME", dir);
#endif
    return dir;
  }();
  return home;
}
// Initialising this reference calls TrashHome() while the program's globals are set up, before any
// test runs. Nothing reads it afterwards, hence maybe_unused; without it the variable would be set
// only when some test first asked for the path, which may be after a car was trashed.
[[maybe_unused]] const std::string& kTrashHomeSetEarly = TrashHome();

// Names what differs, rather than printing two whole trees of binary files.
void ExpectSameTree(const std::map<std::string, std::string>& after, const std::map<std::string, std::string>& before) {
  // Two passes are needed: this one finds what is missing or altered, the second what was added.
  // ADD_FAILURE does not end the test, so one run lists every difference. The order of the
  // arguments matters: swapped, a lost file would be reported as new.
  for (const auto& [path, bytes] : before) {
    auto it = after.find(path);
    if (it == after.end()) {
      ADD_FAILURE() << path << " is gone";
    } else if (it->second != bytes) {
      ADD_FAILURE() << path << " changed";
    }
  }
  for (const auto& [path, bytes] : after) {
    if (before.count(path) == 0) ADD_FAILURE() << path << " is new";
  }
}

// The content of an EditCar.car for one demo car number. Tests write the bytes from one call and
// compare with those of another, so this relies on the same number giving the same bytes each
// time. Different numbers are used where a test must tell two cars apart.
std::string CarBytes(std::int32_t car) {
  const std::vector<std::uint8_t> bytes = SerializeDS(demo::MakeCarDescription(car));
  return std::string(bytes.begin(), bytes.end());
}

class CarInstallTest : public ::testing::Test {
 protected:
  // Every test starts with three cars in "Autos", which is why the expected folder counts below
  // are written as three more than the cars a test installs.
  void SetUp() override {
    demo::WriteDemoGame(disk_, game_, 3);  // Alpha-like demo cars 1..3
  }
  std::string Archive(const std::string& name) const { return (scratch_.path() / name).string(); }
  // The car folders as the game scan finds them, not merely the directories in "Autos". They are
  // sorted so that the result does not hang on the order in which the disk lists folders.
  std::vector<std::string> CarFolders() {
    std::vector<std::string> folders;
    FindCarFolders(disk_, game_, &folders);
    std::sort(folders.begin(), folders.end());
    return folders;
  }
  // Makes an installer for this one call, so the save lock is given up again on return. Call it
  // only while the test holds no CarInstaller of its own on the same game, or the two would
  // contend for the lock. The plain observer refuses taken names and never asks to stop.
  InstallResult Install(const std::string& source, InstallOptions options = {}) {
    CarInstaller installer(disk_, game_);
    InstallObserver quiet;
    return installer.Install(source, options, quiet);
  }

  DiskFileSystem disk_;
  TempFolder scratch_{"tarvik-install"};
  // Built from scratch_, and members are initialised in the order they are declared, so this and
  // autos_ must stay below it.
  std::string game_ = (scratch_.path() / "game").string();
  std::string autos_ = (scratch_.path() / "game/Autos").string();
};

// A pack as fan sites make them: one car at the top, the others in folders at any depth,
// with files of their own and files of no car.
std::vector<ArchiveEntry> Pack() {
  // Three cars, numbers 4, 5 and 6. Only "Cars/" is given as a folder entry; the other folders
  // exist just through the paths of their files, as many archives have it. The odd case of
  // "editcar.CAR" checks that the car file is recognised in any letter case.
  return {
      File("EditCar.car", CarBytes(4)),
      File("paint.dds", "top car's paint"),
      Other(Type::kFolder, "Cars/"),
      File("Cars/notes.txt", "the top car's, being nearest"),
      File("Cars/Kestrel/EditCar.car", CarBytes(5)),
      File("Cars/Kestrel/skin/body.dds", std::string(300000, 'k')),
      File("Cars/Deep/er/Nova/editcar.CAR", CarBytes(6)),
      File("Cars/Deep/er/Nova/wheel.dds", "nova wheel"),
  };
}

// The parameter is both the file extension and the format handed to WriteArchive, so each format
// runs through the same checks.
class PackFormats : public CarInstallTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PackFormats, PutsEveryCarInPlaceByteForByte) {
  // The base name counts here: the car at the archive's top has no folder to be named after, so
  // "Pack.tar.xz" must give a car called "Pack", with the double extension taken off whole.
  const std::string pack = Archive(std::string("Pack.") + GetParam());
  WriteArchive(pack, GetParam(), Pack());

  const InstallResult result = Install(pack);

  // ASSERT rather than EXPECT, since the next lines index the vector. The expected order follows
  // the cars' folders in the archive as sorted text: "" first, then "Cars/Deep/er/Nova", then
  // "Cars/Kestrel", although Kestrel's entries were written before Nova's.
  ASSERT_EQ(result.cars.size(), 3u);
  EXPECT_EQ(result.cars[0].name, "Pack");
  // EditCar.car, paint.dds and Cars/notes.txt. The last has no nearer car folder above it, so it
  // counts for the top car, and for the same reason leftOut is 0 below.
  EXPECT_EQ(result.cars[0].files, 3);
  EXPECT_EQ(result.cars[1].name, "Nova");
  EXPECT_EQ(result.cars[1].entry, "Cars/Deep/er/Nova");
  EXPECT_EQ(result.cars[2].name, "Kestrel");
  EXPECT_EQ(result.cars[2].bytes, CarBytes(5).size() + 300000);
  EXPECT_EQ(result.leftOut, 0);

  // "Pack/Cars" holds notes.txt alone: Kestrel and Nova lay below it in the archive but are cars
  // of their own, so they must not also appear inside the top car. File names keep the case they
  // had in the archive.
  const std::map<std::string, std::string> want = {
      {"Pack", "<folder>"},
      {"Pack/EditCar.car", CarBytes(4)},
      {"Pack/paint.dds", "top car's paint"},
      {"Pack/Cars", "<folder>"},
      {"Pack/Cars/notes.txt", "the top car's, being nearest"},
      {"Kestrel", "<folder>"},
      {"Kestrel/EditCar.car", CarBytes(5)},
      {"Kestrel/skin", "<folder>"},
      {"Kestrel/skin/body.dds", std::string(300000, 'k')},
      {"Nova", "<folder>"},
      {"Nova/editcar.CAR", CarBytes(6)},
      {"Nova/wheel.dds", "nova wheel"},
  };
  std::map<std::string, std::string> got = TreeOf(autos_);
  // Takes out the demo cars by prefix, so that their folders and everything under them go together
  // and only what the install added is compared.
  std::erase_if(got, [](const auto& kv) { return kv.first.starts_with(demo::DemoCarName(1)) ||
                                                 kv.first.starts_with(demo::DemoCarName(2)) ||
                                                 kv.first.starts_with(demo::DemoCarName(3)); });
  EXPECT_EQ(got, want);  // and no work folder left behind
  // The three demo cars and the three of the pack.
  EXPECT_EQ(CarFolders().size(), 6u);
}

// GoogleTest allows only letters, digits and underscores in a parameter's name, so the dots are
// dropped: "tar.xz" runs as "tarxz".
INSTANTIATE_TEST_SUITE_P(Formats, PackFormats, ::testing::Values("zip", "7z", "tar.xz", "tar.gz", "tar.bz2", "tar"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, '.');
                           return name;
                         });

TEST_F(CarInstallTest, ReadsRarArchivesToo) {
  const std::string pack = Archive("Kestrel.rar");
  // The bytes come from a helper of the tests and not from WriteArchive, as libarchive reads rar
  // but has no writer for it. The paths use backslashes, so this also shows that "skin\body.dds"
  // becomes a file in a folder and not one file with a backslash in its name.
  WriteFileText(pack, testing::RarArchive({{"EditCar.car", CarBytes(5)}, {"skin\\body.dds", "kk"},
                                           {"Nova\\EditCar.car", CarBytes(6)}}));
  const InstallResult result = Install(pack);
  ASSERT_EQ(result.cars.size(), 2u);
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/EditCar.car"), CarBytes(5));
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/skin/body.dds"), "kk");
  EXPECT_EQ(ReadFileText(autos_ + "/Nova/EditCar.car"), CarBytes(6));

  const std::string sneaky = Archive("Sneaky.rar");
  // Wren comes first and is a good car, so the refusal must also discard what had passed before
  // the bad entry was met.
  WriteFileText(sneaky, testing::RarArchive({{"Wren\\EditCar.car", CarBytes(7)}, {"..\\..\\evil.txt", "x"}}));
  // Taken after the first install, so Kestrel and Nova from above are part of what has to stay as
  // it is.
  const auto before = TreeOf(game_);
  try {
    Install(sneaky);
    FAIL();
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("climbs out of its folder"), std::string::npos) << e.what();
  }
  ExpectSameTree(TreeOf(game_), before);
}

// Accented names in every form players' archives hold them, read the same in any locale
// of the program (this test runs in the C library's plain "C" one): a zip flagged UTF-8 as
// 7-Zip and Windows write it, an older zip in the DOS code page, a 7z (UTF-16), a pax tar.
TEST_F(CarInstallTest, AccentedNamesGoInAsThePlayerSeesThem) {
  const std::string car = CarBytes(5);
  struct Form {
    const char* title;
    std::function<void(const std::string&)> write;
  };
  // All four forms hold the same two files under the same visible names and differ only in how the
  // archive encodes them, so one set of expectations serves for each.
  const std::vector<Form> forms = {
      {"zip with the UTF-8 flag",
       [&](const std::string& path) {
         WriteFileText(path, testing::ZipArchive({{"Café GT/", ""}, {"Café GT/EditCar.car", car},
                                                  {"Café GT/Größe.txt", "gross"}},
                                                 true));
       }},
      {"zip in CP437",
       [&](const std::string& path) {
         // In CP437 the byte 0x82 is é, 0x94 is ö and 0xE1 is ß. The literal is split after \xE1
         // because a hex escape takes every hex digit that follows, and the "e" of "e.txt" would
         // be swallowed as one.
         WriteFileText(path, testing::ZipArchive({{"Caf\x82 GT/EditCar.car", car}, {"Caf\x82 GT/Gr\x94\xE1" "e.txt", "gross"}},
                                                 false));
       }},
      {"7z", [&](const std::string& path) {
         WriteArchive(path, "7z", {File("Café GT/EditCar.car", car), File("Café GT/Größe.txt", "gross")});
       }},
      {"tar", [&](const std::string& path) {
         WriteArchive(path, "tar", {File("Café GT/EditCar.car", car), File("Café GT/Größe.txt", "gross")});
       }},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.title);
    // No extension on purpose or not, the effect is that the same path serves every form and the
    // format has to be recognised from the bytes of the file.
    const std::string pack = Archive("Accents");
    form.write(pack);
    const InstallResult result = Install(pack);
    ASSERT_EQ(result.cars.size(), 1u);
    EXPECT_EQ(NameAsUtf8(result.cars[0].name), "Café GT");
    EXPECT_EQ(ReadFileText(testing::Utf8Path(autos_ + "/Café GT/EditCar.car")), car);
    EXPECT_EQ(ReadFileText(testing::Utf8Path(autos_ + "/Café GT/Größe.txt")), "gross");
    // The car has to go before the next form is tried. All forms carry the same bytes, so a car
    // left in place would count as already installed, and the next form would pass without its own
    // files being put there.
    std::filesystem::remove_all(testing::Utf8Path(autos_ + "/Café GT"));
    std::filesystem::remove(pack);
  }
}

// A pack as fan sites ship it, a zip of archives with a plain car beside them: each inner
// archive unpacks where it stood, into a folder of its name.
TEST_F(CarInstallTest, APackOfArchivesUnpacksEachOneLevelDeep) {
  const std::string kestrel = Archive("Kestrel.zip");
  // This car sits at the top of its own archive, so its name has to come from "Kestrel.zip", and
  // not from the outer "Pack.zip".
  WriteArchive(kestrel, "zip", {File("EditCar.car", CarBytes(5)), File("paint.dds", "kestrel paint")});
  const std::string nova = Archive("Nova.7z");
  // The other shape of an inner archive: the car lies two folders down inside it, and the archive
  // itself is in "More/". It must still arrive as plain "Nova".
  WriteArchive(nova, "7z", {File("Cars/Nova/EditCar.car", CarBytes(6)), File("Cars/Nova/skin.dds", "nova")});
  const std::string pack = Archive("Pack.zip");
  WriteArchive(pack, "zip", {File("Kestrel.zip", ReadFileText(kestrel)), File("More/Nova.7z", ReadFileText(nova)),
                             File("Wren/EditCar.car", CarBytes(7))});

  const InstallResult result = Install(pack);
  ASSERT_EQ(result.cars.size(), 3u);
  // The inner archives themselves lie in no car's folder, yet they are not counted as left out,
  // because they were unpacked.
  EXPECT_EQ(result.leftOut, 0);
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/EditCar.car"), CarBytes(5));
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/paint.dds"), "kestrel paint");
  EXPECT_EQ(ReadFileText(autos_ + "/Nova/skin.dds"), "nova");
  EXPECT_EQ(ReadFileText(autos_ + "/Wren/EditCar.car"), CarBytes(7));
  EXPECT_EQ(CarFolders().size(), 6u);
  // The inner archives need room while they are unpacked; none of that may stay behind in "Autos".
  for (const auto& e : std::filesystem::directory_iterator(autos_)) {
    EXPECT_FALSE(IsWorkFolderName(e.path().filename().string()));
  }
}

// Deeper nesting, a damaged inner archive, and limits that only the whole passes: each is
// refused naming the inner archive or its entry, and the game stays as it was.
TEST_F(CarInstallTest, APackOfArchivesIsCheckedAsAWhole) {
  const std::string inner = Archive("Inner.zip");
  WriteArchive(inner, "zip", {File("Kestrel/EditCar.car", CarBytes(5))});
  const std::string middle = Archive("Middle.zip");
  WriteArchive(middle, "zip", {File("Inner.zip", ReadFileText(inner))});
  const std::string half = Archive("Half.zip");
  // 600 KiB of zeros is 614,400 bytes, below the 1 MiB limit on its own. Two such archives make
  // 1,228,800, above 1,048,576, so only a count that runs on across inner archives refuses the
  // second one.
  WriteArchive(half, "zip", {File("Nova/EditCar.car", CarBytes(6)), Zeros("Nova/zeros.dds", 600 << 10)});
  const std::string bomb = Archive("Bomb.tar.xz");
  WriteArchive(bomb, "tar.xz", {File("Wren/EditCar.car", CarBytes(7)), Zeros("Wren/zeros.dds", 8 << 20)});
  // A zip keeps its directory of entries at the end, so the first 60 bytes are the start of an
  // entry with no directory to go with it.
  const std::string cut = ReadFileText(inner).substr(0, 60);

  InstallOptions small;
  small.sizeLimit = 1 << 20;
  InstallOptions bombs;
  // The default grace is 64 MiB, and the 8 MiB of zeros would never get past it. With 1 MiB the
  // ratio is checked, and at 200 to 1 it is exceeded when the archive is smaller than about 41,900
  // bytes.
  bombs.ratioGrace = 1 << 20;
  struct Case {
    const char* title;
    std::vector<ArchiveEntry> entries;
    InstallOptions options;
    // The path an error must name. For something inside an inner archive it is that archive's
    // path, a slash, and the path within, as in "B.zip/Nova/zeros.dds".
    std::string entry;
    std::string cause;
  };
  // In the size case both inner archives also hold a car named Nova, but the refusal expected is
  // the one about size: the limit is met while unpacking, before the names of the cars are
  // compared.
  const std::vector<Case> cases = {
      {"deeper", {File("Middle.zip", ReadFileText(middle))}, {}, "Middle.zip/Inner.zip",
       "is an archive inside \"Middle.zip\", itself inside the archive: archives in an archive are unpacked one "
       "level deep only"},
      {"damaged", {File("Cars/Inner.zip", cut)}, {}, "Cars/Inner.zip", "damaged or cut short"},
      {"over the size limit together",
       {File("A.zip", ReadFileText(half)), File("B.zip", ReadFileText(half))}, small, "B.zip/Nova/zeros.dds",
       "unpacks to more than 1 MiB"},
      {"a bomb inside", {File("Bomb.tar.xz", ReadFileText(bomb))}, bombs, "Bomb.tar.xz/Wren/zeros.dds",
       "which marks an archive bomb"},
  };
  // One installer serves all the cases, which also shows that a refused install leaves it fit for
  // the next one. It is made before the snapshot so that its lock file is in both trees.
  CarInstaller installer(disk_, game_);
  const auto before = TreeOf(game_);
  InstallObserver quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string pack = Archive("Pack.zip");
    WriteArchive(pack, "zip", c.entries);
    try {
      installer.Install(pack, c.options, quiet);
      FAIL() << "installed";
    } catch (const InstallError& e) {
      EXPECT_EQ(e.Entry(), c.entry) << e.what();
      EXPECT_NE(e.Cause().find(c.cause), std::string::npos) << e.what();
    }
    ExpectSameTree(TreeOf(game_), before);
  }
}

// The sizes an archive declares are checked before anything of the entry is written: a zip
// that declares nearly 4 GB for a texture is refused at once, by the size limit or as a bomb,
// with the figures it declared and the archive's own size.
TEST_F(CarInstallTest, DeclaredSizesAreCheckedBeforeAnythingIsWritten) {
  const std::string pack = Archive("Declared.zip");
  // The last argument overrides the size that the zip declares for an entry: the texture holds
  // four bytes but claims 0xF0000000, which is 4,026,531,840.
  WriteFileText(pack, testing::ZipArchive({{"Kestrel/EditCar.car", CarBytes(5)}, {"Kestrel/huge.dds", "tiny"}}, true,
                                          {{"Kestrel/huge.dds", 0xF0000000u}}));
  const std::string size = std::to_string(std::filesystem::file_size(pack));
  InstallOptions oneGiB;
  oneGiB.sizeLimit = std::uint64_t{1} << 30;
  InstallOptions noRatio = oneGiB;
  // With the ratio on, the claim would also count as a bomb. Turning it off leaves the size limit
  // as the only check that can refuse the second case.
  noRatio.ratioCheck = false;
  struct Case {
    const char* title;
    InstallOptions options;
    std::string cause;
  };
  // The first case keeps the default limit of 4 GiB, or 4,294,967,296 bytes. The claim is below
  // that, so it is the ratio that refuses it, and its message gives the running total with the car
  // file added in. The message about the size limit gives the one entry's figure alone.
  const std::vector<Case> cases = {
      {"as a bomb", {},
       "the archive unpacks to more than 200 times its own size, which marks an archive bomb (it declares " +
           std::to_string(0xF0000000u + CarBytes(5).size()) + " bytes so far, from " + size +
           " bytes of archive); if it is a real car, give the most it may unpack to with --max-size, which takes "
           "the place of this check"},
      {"past the size limit", noRatio,
       "the archive unpacks to more than 1 GiB, the most an install takes (--max-size raises it); it declares "
       "4026531840 bytes for this entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // No fault is set here; the wrapper is used to count calls. A new one for each case starts the
    // count at zero.
    FaultInjectingFileSystem faulty(disk_);
    CarInstaller installer(faulty, game_);
    const auto before = TreeOf(game_);
    InstallObserver quiet;
    try {
      installer.Install(pack, c.options, quiet);
      FAIL() << "installed";
    } catch (const InstallError& e) {
      EXPECT_EQ(e.Entry(), "Kestrel/huge.dds");
      EXPECT_EQ(e.Cause(), c.cause);
    }
    EXPECT_EQ(faulty.Calls(FileOp::CreateNewFile), 1);  // the car file's; never the texture's
    ExpectSameTree(TreeOf(game_), before);
  }
}

// A real car with a large blank texture passes the ratio of a bomb: the player's own limit
// then takes the ratio's place.
TEST_F(CarInstallTest, AnExplicitSizeLimitTakesThePlaceOfTheBombRatio) {
  const std::string pack = Archive("Blank.7z");
  // Zeros compress far past 200 to 1, so a texture of 8 MiB is enough once the grace is lowered to
  // 1 MiB.
  WriteArchive(pack, "7z", {File("Kestrel/EditCar.car", CarBytes(5)), Zeros("Kestrel/blank.dds", 8 << 20)});
  InstallOptions options;
  options.ratioGrace = 1 << 20;
  try {
    Install(pack, options);
    FAIL() << "installed";
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("which marks an archive bomb"), std::string::npos) << e.what();
    EXPECT_NE(e.Cause().find("with --max-size, which takes the place of this check"), std::string::npos) << e.what();
  }
  // 16 MiB leaves room for the 8 MiB texture and the car file. Both settings change together, as
  // they do when the player gives a limit: raising the limit alone would leave the ratio to refuse
  // the archive again.
  options.sizeLimit = 16 << 20;
  options.ratioCheck = false;
  ASSERT_EQ(Install(pack, options).cars.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(autos_ + "/Kestrel/blank.dds"), 8u << 20);
}

TEST_F(CarInstallTest, LeavesOutFilesInNoCarsFolder) {
  const std::string pack = Archive("Pack.zip");
  // "Pack/" holds no EditCar.car itself, so it is no car, and the readme beside the Kestrel folder
  // belongs to nobody. It is counted in leftOut, and no "Autos/Pack" may be made for it.
  WriteArchive(pack, "zip", {File("Pack/readme.txt", "hi"), File("Pack/Kestrel/EditCar.car", CarBytes(5))});
  const InstallResult result = Install(pack);
  ASSERT_EQ(result.cars.size(), 1u);
  EXPECT_EQ(result.cars[0].name, "Kestrel");
  EXPECT_EQ(result.leftOut, 1);
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/Pack"));
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/EditCar.car"), CarBytes(5));
}

// One refused archive and what its error has to say. The title also serves as the name of the
// test, so it must be unique and made of letters and digits.
struct BadArchive {
  const char* title;
  const char* format;
  std::vector<ArchiveEntry> entries;
  const char* cause;       // what the refusal must say
  // Left empty in the rows that do not care which entry is named; the test then skips that
  // comparison.
  const char* entry = "";  // the entry it must name
  InstallOptions options = {};
  const char* writerOptions = nullptr;
};

std::vector<BadArchive> AllBadArchives() {
  const ArchiveEntry car = File("Kestrel/EditCar.car", CarBytes(5));
  // The first value's tag, just after the first row's texts, made one the format lacks.
  std::string damaged = CarBytes(5);
  // The search finds the first "VASC", and adding 8 lands four bytes past its end. The position is
  // looked up and not written as a number, so it follows when the text before it changes length.
  const std::size_t firstTag = damaged.find("VASC") + 8;
  damaged[firstTag] = 78;
  // Static because BadArchive keeps only a pointer to the text, taken with c_str(). The rows are
  // used long after this function has returned, and a local string would leave them pointing at
  // freed memory.
  static const std::string damagedCause = "unknown value tag 78 at offset " + std::to_string(firstTag);
  InstallOptions small;
  small.sizeLimit = 1 << 20;
  InstallOptions bombs;
  bombs.ratioGrace = 1 << 20;
  // Where a row starts with the good car, the bad entry comes after it, so the refusal has to
  // discard something already accepted. "Kestrel/../../evil.txt" climbs because the first ".."
  // only gets back to the archive's top and the second goes above it. "big.dds" is a single byte
  // over the limit of 1 MiB.
  return {
      {"Climb", "tar", {car, File("../evil.txt", "x")}, "climbs out of its folder", "../evil.txt"},
      {"DeepClimb", "zip", {car, File("Kestrel/../../evil.txt", "x")}, "climbs out of its folder"},
      {"BackslashClimb", "tar", {car, File("Kestrel\\..\\..\\evil.txt", "x")}, "climbs out of its folder"},
      {"Absolute", "tar", {car, File("/tmp/evil.txt", "x")}, "is an absolute path", "/tmp/evil.txt"},
      {"Drive", "zip", {car, File("C:/evil.txt", "x")}, "names a drive"},
      {"Symlink", "tar", {car, Other(Type::kSymlink, "Kestrel/link", "/etc")}, "is a symbolic link",
       "Kestrel/link"},
      {"ZipSymlink", "zip", {car, Other(Type::kSymlink, "Kestrel/link", "../..")}, "is a symbolic link"},
      {"Hardlink", "tar", {car, Other(Type::kHardlink, "Kestrel/hard", "Kestrel/EditCar.car")},
       "is a hard link"},
      {"Device", "tar", {car, Other(Type::kDevice, "Kestrel/tty")}, "is a device"},
      {"DeviceName", "zip", {car, File("Kestrel/CON", "x")}, "is the name of a device on Windows"},
      {"DeviceNameWithExtension", "7z", {car, File("Kestrel/aux.txt", "x")}, "is the name of a device"},
      {"TrailingDot", "tar", {car, File("Kestrel/skin.", "x")}, "ends in a dot or a space"},
      {"TrailingSpace", "zip", {car, File("Kestrel/skin ", "x")}, "ends in a dot or a space"},
      {"Colon", "tar", {car, File("Kestrel/a:b", "x")}, "holds the character ':'"},
      {"CaseTwins", "zip", {car, File("Kestrel/Body.dds", "1"), File("Kestrel/body.DDS", "2")},
       "differ only in letter case", "Kestrel/body.DDS"},
      {"FolderCaseTwins", "tar", {car, File("kestrel/x.dds", "1")}, "differ only in letter case"},
      {"AccentedCaseTwins", "7z", {car, File("Kestrel/\u00C9clair.dds", "1"), File("Kestrel/\u00E9clair.dds", "2")},
       "differ only in letter case"},
      {"ConsoleName", "tar", {car, File("Kestrel/CONOUT$", "x")}, "is the name of a device on Windows"},
      {"Twice", "tar", {car, File("Kestrel/a.dds", "1"), File("Kestrel/a.dds", "2")},
       "is in the archive twice"},
      {"DamagedCarFile", "zip", {File("Kestrel/EditCar.car", damaged)}, damagedCause.c_str(),
       "Kestrel/EditCar.car"},
      {"NoCar", "zip", {File("Kestrel/readme.txt", "x")}, "holds no car"},
      {"TwoCarsOfOneName", "zip", {car, File("More/Kestrel/EditCar.car", CarBytes(6))},
       "is a second car named \"Kestrel\""},
      {"CarNamedAsADevice", "zip", {File("nul/EditCar.car", CarBytes(6))}, "is the name of a device"},
      {"OverTheSizeLimit", "tar.gz", {car, Zeros("Kestrel/big.dds", (1 << 20) + 1)},
       "unpacks to more than 1 MiB, the most an install takes (--max-size raises it)", "Kestrel/big.dds", small},
      {"Bomb", "tar.xz", {car, Zeros("Kestrel/zeros.dds", 8 << 20)}, "which marks an archive bomb",
       "Kestrel/zeros.dds", bombs},
      {"Encrypted", "zip", {car}, "is encrypted", "Kestrel/EditCar.car", {}, "zip:encryption=zipcrypt"},
  };
}

class BadArchives : public CarInstallTest, public ::testing::WithParamInterface<BadArchive> {};

TEST_P(BadArchives, AreRefusedNamingTheFaultAndLeaveTheGameAsItWas) {
  const BadArchive& bad = GetParam();
  const std::string pack = Archive(std::string("Bad.") + bad.format);
  // The writer's options are null in all rows but the encrypted one, which needs a zip written
  // with a cipher.
  WriteArchive(pack, bad.format, bad.entries, bad.writerOptions);
  CarInstaller installer(disk_, game_);  // its lock file is there from now on
  const auto before = TreeOf(game_);

  InstallObserver quiet;
  try {
    installer.Install(pack, bad.options, quiet);
    FAIL() << "installed";
  } catch (const InstallError& e) {
    EXPECT_EQ(e.Source(), pack);
    EXPECT_NE(e.Cause().find(bad.cause), std::string::npos) << e.what();
    // True when the text is not empty, which is when the row names an entry.
    if (*bad.entry) {
      EXPECT_EQ(e.Entry(), bad.entry) << e.what();
    }
    // Whatever the cause, the full message must quote the path of the archive, so a player who
    // installs several knows which one was refused.
    EXPECT_NE(std::string(e.what()).find("\"" + pack + "\""), std::string::npos) << e.what();
  }
  ExpectSameTree(TreeOf(game_), before);
}

// The rows' titles become the test names, so a failure reads as "AccentedCaseTwins" and not as a
// number.
INSTANTIATE_TEST_SUITE_P(Each, BadArchives, ::testing::ValuesIn(AllBadArchives()),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(CarInstallTest, RefusesACutOrDamagedArchiveAndOneThatIsNone) {
  CarInstaller installer(disk_, game_);
  const auto before = TreeOf(game_);
  InstallObserver quiet;
  for (const char* format : {"zip", "7z", "tar.xz"}) {
    const std::string whole = Archive(std::string("Whole.") + format);
    WriteArchive(whole, format, {File("Kestrel/EditCar.car", CarBytes(5)),
                                  File("Kestrel/body.dds", std::string(200000, 'b') + CarBytes(7))});
    std::string bytes = ReadFileText(whole);
    const std::string cut = Archive(std::string("Cut.") + format);
    // Half a file hurts each format in its own way: zip and 7z keep their directory at the end and
    // lose it, while the tar.xz stream simply stops in the middle.
    WriteFileText(cut, bytes.substr(0, bytes.size() / 2));
    // Only the type is checked, since the words depend on where the reading of each format breaks
    // off.
    EXPECT_THROW(installer.Install(cut, {}, quiet), InstallError) << format;
    ExpectSameTree(TreeOf(game_), before);
  }
  const std::string none = Archive("Kestrel.zip");
  // The name says zip and the content is text, so the refusal has to come from the bytes and not
  // from the extension.
  WriteFileText(none, "this is no archive at all, only some text");
  try {
    installer.Install(none, {}, quiet);
    FAIL();
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("no archive of a kind we read"), std::string::npos) << e.what();
  }
  ExpectSameTree(TreeOf(game_), before);
}

// What cannot be read is named for what it is: an archive whose names are encrypted, the
// first part of a split archive, a pipe. None is "damaged", and the pipe never holds it up.
TEST_F(CarInstallTest, NamesAnArchiveThatCannotBeReadForWhatItIs) {
  const std::string whole = Archive("Whole.7z");
  WriteArchive(whole, "7z", {File("Kestrel/EditCar.car", CarBytes(5)), File("Kestrel/a.dds", std::string(9000, 'a'))});
  const std::string bytes = ReadFileText(whole);
  struct Case {
    std::string name;
    std::string bytes;
    std::string cause;
  };
  // The parts are told by their names: "Pack.zip.002" holds the second half of a 7z, and
  // "Pack.part1.rar" just four bytes, neither of which says which part it is.
  const std::vector<Case> cases = {
      {"Sealed.7z", testing::EncryptedHeader7z(),
       "it is encrypted, the names of its files too: unpack it with its password, then install the folder it "
       "unpacks to"},
      {"Pack.7z.001", bytes.substr(0, bytes.size() / 2),
       "is part 1 of an archive split into several files; join the parts into one archive first (7-Zip's "
       "\"Combine files\" does it), then install that"},
      {"Pack.zip.002", bytes.substr(bytes.size() / 2), "is part 2 of an archive split into several files"},
      {"Pack.part1.rar", "Rar!", "is part 1 of an archive split into several files"},
  };
  CarInstaller installer(disk_, game_);
  const auto before = TreeOf(game_);
  InstallObserver quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileText(Archive(c.name), c.bytes);
    try {
      installer.Install(Archive(c.name), {}, quiet);
      FAIL() << "installed";
    } catch (const InstallError& e) {
      // Compares the beginning of the cause, so the explanation must open with these words, while
      // advice may follow that the shorter rows leave out.
      EXPECT_EQ(e.Cause().substr(0, c.cause.size()), c.cause) << e.what();
      EXPECT_EQ(e.Cause().find("damaged"), std::string::npos) << e.what();
    }
    ExpectSameTree(TreeOf(game_), before);
  }
#ifndef _WIN32
  const std::string fifo = Archive("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. The
  // install therefore runs on a second thread, so that a wait can be reported as a failure after
  // ten seconds and does not hang the whole program.
  auto refused = std::async(std::launch::async, [&] {
    try {
      installer.Install(fifo, {}, quiet);
      return std::string("installed");
    } catch (const InstallError& e) {
      return e.Cause();
    }
  });
  // The future from std::async waits for its thread when it is destroyed. Leaving the test with
  // the reader still stuck would hang right there, which is why a writer is opened briefly first.
  if (refused.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open(fifo.c_str(), O_WRONLY));  // lets the reading go on, so the test can end
    FAIL() << "the install waits on the pipe";
  }
  EXPECT_EQ(refused.get(), "is not a regular file but a pipe or a device; name the archive file itself");
  ExpectSameTree(TreeOf(game_), before);
#endif
}

// As NTFS compares names: "éclair" is the car "Éclair" already there.
TEST_F(CarInstallTest, ANameThereInAnotherLetterCaseIsTheSameCarBeyondAsciiToo) {
  const std::string first = Archive("First.7z");
  WriteArchive(first, "7z", {File("\u00C9clair/EditCar.car", CarBytes(5))});
  Install(first);
  const std::string second = Archive("Second.7z");
  // The car inside differs from the first one. With the same bytes it would count as already
  // installed and there would be no conflict to see.
  WriteArchive(second, "7z", {File("\u00E9clair/EditCar.car", CarBytes(6))});
  try {
    Install(second);
    FAIL() << "installed";
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("is there already"), std::string::npos) << e.what();
  }
  std::vector<std::string> names;  // as listed: on Windows a name check would find either spelling
  for (const auto& e : std::filesystem::directory_iterator(autos_)) {
    // Read as UTF-8 so that the comparison does not depend on the locale or, on Windows, on the
    // code page. The characters are copied one by one because std::u8string does not convert to
    // std::string.
    const std::u8string name = e.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "\u00C9clair"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "\u00E9clair"), 0);
}

TEST_F(CarInstallTest, ADiskThatFillsUpMidInstallLeavesNothing) {
  const std::string pack = Archive("Pack.zip");
  WriteArchive(pack, "zip", Pack());
  FaultInjectingFileSystem faulty(disk_);
  CarInstaller installer(faulty, game_);
  const auto before = TreeOf(game_);
  // Set after the installer and the snapshot are made, so that the full disk strikes the install
  // itself and not the preparations.
  faulty.FailOn(FileOp::Write, ENOSPC, 3);
  InstallObserver quiet;
  try {
    installer.Install(pack, {}, quiet);
    FAIL();
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("Disk full"), std::string::npos) << e.what();
    // The error must name the file it was writing when the disk ran full.
    EXPECT_FALSE(e.Entry().empty());
  }
  ExpectSameTree(TreeOf(game_), before);
}

TEST_F(CarInstallTest, ANameAlreadyThereIsRefusedUnlessReplacingAndThenTheOldGoesToTheTrash) {
  const std::string first = Archive("First.zip");
  WriteArchive(first, "zip", {File("Kestrel/EditCar.car", CarBytes(5)), File("Kestrel/old.dds", "old")});
  Install(first);
  const std::string second = Archive("Second.7z");
  // The same car in other letters and with other content. The case shows which spelling is used
  // where: messages about the old car say "Kestrel", and the folder put in its place is called
  // "KESTREL".
  WriteArchive(second, "7z", {File("KESTREL/EditCar.car", CarBytes(6)), File("KESTREL/new.dds", "new")});

  try {
    Install(second);
    FAIL();
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("\"" + Shown("Autos\\Kestrel") + "\" is there already"), std::string::npos) << e.what();
  }
  // The refused install must not have touched the car that was there.
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/old.dds"), "old");

  InstallOptions replace;
  replace.replace = true;
  const InstallResult result = Install(second, replace);
  ASSERT_EQ(result.cars.size(), 1u);
  EXPECT_TRUE(result.cars[0].replaced);
  EXPECT_EQ(result.cars[0].replacedFolder, "Kestrel");
  // The new folder under its own spelling (a name check on Windows would find either).
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(autos_)) names.push_back(e.path().filename().string());
  EXPECT_NE(std::find(names.begin(), names.end(), "KESTREL"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "Kestrel"), names.end());
  EXPECT_EQ(ReadFileText(autos_ + "/KESTREL/new.dds"), "new");
  // The old folder is exchanged whole and not merged with the new one; a file that only the old
  // car had must not live on in the new.
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/KESTREL/old.dds"));
#ifndef _WIN32
  // The freedesktop trash: the files, and where they came from.
  EXPECT_EQ(ReadFileText(TrashHome() + "/Trash/files/Kestrel/old.dds"), "old");
  EXPECT_NE(ReadFileText(TrashHome() + "/Trash/info/Kestrel.trashinfo").find("Autos/Kestrel"), std::string::npos);
  // All tests of a run share one trash. A car of the same name left in it would make the next
  // "Kestrel" go in under a changed name, and the fixed paths checked here would then miss it.
  std::filesystem::remove_all(TrashHome() + "/Trash");
#endif
}

// The window asks about each car whose name is taken, after the whole archive has passed:
// a car replaced, one left out (nothing of it goes in, not even inside the car around it),
// and the archive's new car in either way.
TEST_F(CarInstallTest, ATakenNameIsAskedAboutPerCarAndEachIsReplacedOrLeftOut) {
  const std::string first = Archive("First.zip");
  WriteArchive(first, "zip", {File("Kestrel/EditCar.car", CarBytes(5)), File("Kestrel/old.dds", "old kestrel"),
                              File("Nova/EditCar.car", CarBytes(6)), File("Nova/old.dds", "old nova")});
  Install(first);
  struct Answers : InstallObserver {
    std::vector<std::string> asked;
    std::map<std::string, TakenName> answers;
    TakenName NameTaken(const std::string& existing) override {
      asked.push_back(existing);
      // at() throws for a name without an answer, so a question about a car the test does not
      // expect, such as the new Wren, ends the install and fails the test.
      return answers.at(existing);
    }
  } observer;
  observer.answers = {{"Kestrel", TakenName::kSkip}, {"Nova", TakenName::kReplace}};
  // Kestrel lies inside the new Wren: left out, it must not ride along in Wren's folder.
  const std::string pack = Archive("Pack.zip");
  // Car numbers 8 and 9 differ from the 5 and 6 in place, so neither Kestrel nor nova can pass as
  // already installed, and both have to be asked about.
  WriteArchive(pack, "zip", {File("Wren/EditCar.car", CarBytes(7)), File("Wren/Kestrel/EditCar.car", CarBytes(8)),
                             File("Wren/Kestrel/new.dds", "new kestrel"), File("nova/EditCar.car", CarBytes(9))});
  const auto kestrelBefore = TreeOf(autos_ + "/Kestrel");

  CarInstaller installer(disk_, game_);
  const InstallResult result = installer.Install(pack, {}, observer);

  EXPECT_EQ(observer.asked, (std::vector<std::string>{"Kestrel", "Nova"}));  // as "Autos" spells them
  EXPECT_EQ(result.skipped, std::vector<std::string>{"Kestrel"});
  std::vector<std::string> placed;
  // Folds the name and the replaced folder into one text, so a single comparison covers which cars
  // went in, their order, and which took the place of an older one.
  for (const PlacedCar& car : result.cars) placed.push_back(car.name + (car.replaced ? " replacing " + car.replacedFolder : ""));
  EXPECT_EQ(placed, (std::vector<std::string>{"Wren", "nova replacing Nova"}));
  ExpectSameTree(TreeOf(autos_ + "/Kestrel"), kestrelBefore);
  // Wren's own file and nothing else. The skipped Kestrel lay inside Wren's folder in the archive
  // and must not come along.
  EXPECT_EQ(TreeOf(autos_ + "/Wren"), (std::map<std::string, std::string>{{"EditCar.car", CarBytes(7)}}));
  EXPECT_EQ(TreeOf(autos_ + "/nova"), (std::map<std::string, std::string>{{"EditCar.car", CarBytes(9)}}));
#ifndef _WIN32
  EXPECT_EQ(ReadFileText(TrashHome() + "/Trash/files/Nova/old.dds"), "old nova");
  std::filesystem::remove_all(TrashHome() + "/Trash");
#endif
  // The three demo cars, then Kestrel as it was, the new nova and Wren. A replacement does not
  // change the count.
  EXPECT_EQ(CarFolders().size(), 3u + 3u);

  // An archive refused for another car's fault asks nothing, and puts nothing in.
  observer.asked.clear();
  const std::string bad = Archive("Bad.zip");
  // Wren is in place with other bytes and would be asked about, but the two Hawks make the whole
  // archive fail. The refusal has to come first, or the player would be asked about an install
  // that cannot happen.
  WriteArchive(bad, "zip", {File("Wren/EditCar.car", CarBytes(2)), File("Hawk/EditCar.car", CarBytes(3)),
                            File("x/Hawk/EditCar.car", CarBytes(4))});
  const auto before = TreeOf(game_);
  EXPECT_THROW(installer.Install(bad, {}, observer), InstallError);
  EXPECT_TRUE(observer.asked.empty());
  ExpectSameTree(TreeOf(game_), before);
}

// Where the desktop's trash refuses the old car (no trash on that disk), it goes into the
// tool's own folder in the game folder, and the new car takes its place; where that fails too,
// nothing changes and both causes are named.
TEST_F(CarInstallTest, AReplaceWhoseTrashRefusesKeepsTheOldCarInTheToolsOwnFolder) {
  const std::string first = Archive("First.zip");
  WriteArchive(first, "zip", {File("Kestrel/EditCar.car", CarBytes(5)), File("Kestrel/old.dds", "old")});
  Install(first);
  const std::string second = Archive("Second.zip");
  WriteArchive(second, "zip", {File("Kestrel/EditCar.car", CarBytes(6))});
  InstallOptions replace;
  replace.replace = true;
  InstallObserver quiet;
  {
    // The block ends before the second installer is made, so the first one's save lock is given up
    // by then.
    FaultInjectingFileSystem faulty(disk_);
    CarInstaller installer(faulty, game_);
    const auto before = TreeOf(game_);
    // With both ways out of "Autos" closed the old car cannot leave, and the new one must then not
    // go in. The message has to carry both causes, and the tree must be as before.
    faulty.FailOn(FileOp::Trash, EIO);
    faulty.FailOn(FileOp::Rename, EACCES);  // the move into the tool's folder
    try {
      installer.Install(second, replace, quiet);
      FAIL();
    } catch (const InstallError& e) {
      EXPECT_NE(e.Cause().find("the desktop's trash refused it ("), std::string::npos) << e.what();
      EXPECT_NE(e.Cause().find("\"TarvikMan removed\" failed too"), std::string::npos) << e.what();
      EXPECT_NE(e.Cause().find("no car was put in place"), std::string::npos) << e.what();
    }
    ExpectSameTree(TreeOf(game_), before);
  }
  FaultInjectingFileSystem faulty(disk_);
  CarInstaller installer(faulty, game_);
  // Now only the trash refuses, so the rename into the tool's folder can succeed and the install
  // goes on to the end.
  faulty.FailOn(FileOp::Trash, EIO);
  const InstallResult result = installer.Install(second, replace, quiet);
  ASSERT_EQ(result.cars.size(), 1u);
  EXPECT_TRUE(result.cars[0].replaced);
  EXPECT_EQ(Shown(result.cars[0].replacedKeptAt), Shown("TarvikMan removed\\Kestrel"));
  EXPECT_EQ(ReadFileText(game_ + "/TarvikMan removed/Kestrel/old.dds"), "old");
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/EditCar.car"), CarBytes(6));
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/Kestrel/old.dds"));
}

TEST_F(CarInstallTest, AKilledInstallsWorkFolderGoesWithTheNextInstallOrSave) {
  // These two are leftovers the installer must recognise by name. The third has the same prefix
  // but seven characters after it where these have six, and it has to survive all the steps below.
  WriteFileText(autos_ + "/.tarvik-work-abc123/u/Kestrel/EditCar.car", CarBytes(5));
  WriteFileText(autos_ + "/.tarvik-work-def456/u/x.dds", "x");
  WriteFileText(autos_ + "/.tarvik-work-notours/keep.txt", "not one of ours");
  { CarInstaller installer(disk_, game_); }
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/.tarvik-work-abc123"));
  // Put back after the first installer swept it away, to see that making the next installer sweeps
  // again.
  WriteFileText(autos_ + "/.tarvik-work-def456/u/x.dds", "x");
  {
    CarInstaller installer(disk_, game_);
    // Appears when the installer's own sweep is already over, so only the save that follows can
    // have removed it.
    WriteFileText(autos_ + "/.tarvik-work-ghi789/u/x.dds", "killed meanwhile");
    installer.SaveTicking({});
  }
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/.tarvik-work-def456"));
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/.tarvik-work-ghi789"));
  EXPECT_EQ(ReadFileText(autos_ + "/.tarvik-work-notours/keep.txt"), "not one of ours");
}

#ifndef _WIN32
// Killed for real while the cars of a 20-car pack were being renamed into place: the cars
// renamed stay, whole. The same install run again completes the pack, the cars already
// there being the archive's byte for byte; a car changed since is still a conflict.
TEST_F(CarInstallTest, TheSameInstallAgainCompletesOneKilledDuringTheRenames) {
  // These two are the top car, "Pack20". After them the car numbered i has its files at places 2 +
  // 2i and 3 + 2i of the list, which the checks further down rely on.
  std::vector<ArchiveEntry> entries = {File("EditCar.car", CarBytes(4)), File("paint.dds", "top")};
  for (int i = 0; i < 20; ++i) {
    const std::string car = "Cars/Car" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    entries.push_back(File(car + "/EditCar.car", CarBytes(10 + i)));
    // The size and the letter differ from car to car, so files that ended up in the wrong car
    // would show in the comparison.
    entries.push_back(File(car + "/skin/body.dds", std::string(1000 + i, static_cast<char>('a' + i))));
  }
  const std::string pack = Archive("Pack20.7z");
  WriteArchive(pack, "7z", entries);
  const auto untouched = TreeOf(autos_);

  // A child process is used because the kill has to be real: unwinding by an exception would run
  // the installer's clean-up and leave nothing to recover from.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct KillAt : InstallObserver {
      void Progress(const InstallProgress& p) override {
        // _exit ends the process without running destructors, so the work folder stays as after a
        // kill. The code 9 tells this end apart from the 0 the child gives when the install
        // finishes or throws.
        if (p.carsPlaced == 8) ::_exit(9);
      }
    } killer;
    // Nothing may escape from here: an exception would carry the child back into the test runner,
    // and two processes would then go on with the same tests.
    try {
      CarInstaller installer(disk_, game_);
      installer.Install(pack, {}, killer);
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
  int inPlace = 0;
  bool workFolderLeft = false;
  for (const auto& e : std::filesystem::directory_iterator(autos_)) {
    const std::string name = e.path().filename().string();
    inPlace += name.starts_with("Car") ? 1 : 0;
    workFolderLeft = workFolderLeft || IsWorkFolderName(name);
  }
  // Counts only names beginning with "Car" and still expects all eight, so the top car "Pack20"
  // must not be among the first eight put in place.
  ASSERT_EQ(inPlace, 8);
  ASSERT_TRUE(workFolderLeft);

  const InstallResult again = Install(pack);
  // The top car and the twenty below it. The eight that survived the kill are reported too, marked
  // as already installed.
  ASSERT_EQ(again.cars.size(), 21u);
  int already = 0;
  for (const PlacedCar& car : again.cars) already += car.alreadyInstalled ? 1 : 0;
  EXPECT_EQ(already, 8);
  std::map<std::string, std::string> want = untouched;
  want["Pack20"] = "<folder>";
  want["Pack20/EditCar.car"] = CarBytes(4);
  want["Pack20/paint.dds"] = "top";
  // Starts at 2 to pass over the top car's two files, set above. "Cars/Car03/skin/body.dds"
  // becomes "Car03/skin/body.dds", and the part before the first slash, "Car03", is the car's
  // folder.
  for (std::size_t k = 2; k < entries.size(); ++k) {
    const std::string name = entries[k].name.substr(5);  // without "Cars/"
    want[name.substr(0, name.find('/'))] = "<folder>";
    want[name.substr(0, name.find('/')) + "/skin"] = "<folder>";
    want[name] = entries[k].data;
  }
  ExpectSameTree(TreeOf(autos_), want);  // each car once, none inside the top one, no work folder

  // Once more, all are there; a car changed since is one the pack would overwrite.
  for (const PlacedCar& car : Install(pack).cars) EXPECT_TRUE(car.alreadyInstalled) << car.name;
  WriteFileText(autos_ + "/Car03/skin/body.dds", "painted over");
  try {
    Install(pack);
    FAIL();
  } catch (const InstallError& e) {
    EXPECT_NE(e.Cause().find("\"" + Shown("Autos\\Car03") + "\" is there already"), std::string::npos) << e.what();
  }
  // Car 3 has its texture at 3 + 2 * 3 = 9. With it restored, the extra file written next is the
  // only difference, which shows that a file too many in the folder is a conflict as well.
  WriteFileText(autos_ + "/Car03/skin/body.dds", entries[9].data);
  WriteFileText(autos_ + "/Car03/extra.txt", "a file the pack does not have");
  EXPECT_THROW(Install(pack), InstallError);
}
#endif

TEST_F(CarInstallTest, TickingNewCarsSavesThemAsApplyDoes) {
  const std::string pack = Archive("Pack.tar.xz");
  WriteArchive(pack, "tar.xz", Pack());
  CarInstaller installer(disk_, game_);
  InstallObserver quiet;
  installer.Install(pack, {}, quiet);
  // "kestrel" is given in lower case on purpose: the ini must list it as the folder is spelt. The
  // pack's third car is not named and must stay unticked.
  const std::vector<std::string> registered = installer.SaveTicking({"kestrel", "Nova"});
  EXPECT_EQ(registered.size(), 2u);
  const std::string ini = ReadFileText(game_ + "/TarvikMan.ini");
  // The line breaks on both sides make this a match for a whole line, and not for part of a longer
  // name.
  EXPECT_NE(ini.find("\r\nKestrel\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("\r\nNova\r\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("Pack"), std::string::npos) << ini;
}

TEST_F(CarInstallTest, RemovingACarSavesTheFrontEndWithoutItThenTrashesItsFolder) {
  const std::string one = demo::DemoCarName(1);
  const std::string two = demo::DemoCarName(2);
  {
    CarInstaller installer(disk_, game_);
    installer.SaveTicking({one, two});
  }
  // Read after both cars were ticked, so a difference later can come only from the removal.
  const std::string frontEndBefore = ReadFileText(game_ + "/FrontEnd2/FrontEnd.ds");
  std::vector<RemovedCar> removed;
  {
    CarInstaller installer(disk_, game_);
    // The name is passed in folded case, and the result must still give the folder's real
    // spelling.
    removed = installer.Remove({FoldCase(one)});
  }
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].name, one);
  EXPECT_TRUE(removed[0].wasTicked);
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/" + one));
  const std::string ini = ReadFileText(game_ + "/TarvikMan.ini");
  EXPECT_EQ(ini.find(one), std::string::npos) << ini;
  EXPECT_NE(ini.find(two), std::string::npos) << ini;
  EXPECT_NE(ReadFileText(game_ + "/FrontEnd2/FrontEnd.ds"), frontEndBefore);
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::exists(TrashHome() + "/Trash/files/" + one + "/EditCar.car"));
  std::filesystem::remove_all(TrashHome() + "/Trash");
#endif
}

TEST_F(CarInstallTest, RemovingANameThatIsNoCarChangesNothing) {
  CarInstaller installer(disk_, game_);
  const auto before = TreeOf(game_);
  // The good name comes first, so a Remove that worked through the list one by one would have
  // trashed that car before reaching "Zeta". All names have to be checked before anything moves.
  EXPECT_THROW(installer.Remove({demo::DemoCarName(1), "Zeta"}), std::runtime_error);
  ExpectSameTree(TreeOf(game_), before);
}

// The trash refuses: the folder goes into the tool's own folder (a second one of the same
// name beside the first), and the front end is saved without it. Where that fails too, the car
// stays, listed and ticked, and the front end is as it was.
TEST_F(CarInstallTest, ARemoveWhoseTrashRefusesMovesTheFolderIntoTheToolsOwnFolderFirst) {
  const std::string one = demo::DemoCarName(1);
  const std::string two = demo::DemoCarName(2);
  {
    CarInstaller installer(disk_, game_);
    installer.SaveTicking({one, two});
  }
  // Takes the plain name in the tool's folder, so the car removed later has to go in beside it as
  // " (2)".
  WriteFileText(game_ + "/TarvikMan removed/" + one + "/keep.txt", "removed earlier");
  {
    FaultInjectingFileSystem faulty(disk_);
    faulty.FailOn(FileOp::Trash, EIO);
    faulty.FailOn(FileOp::Rename, EACCES);
    CarInstaller installer(faulty, game_);
    const auto before = TreeOf(game_);
    try {
      installer.Remove({one});
      FAIL();
    } catch (const InOutError& e) {
      EXPECT_NE(e.Hint().find("the desktop's trash refused it"), std::string::npos) << e.Hint();
      EXPECT_NE(e.Hint().find("the car folder stays where it was, and still a car"), std::string::npos) << e.Hint();
    }
    // The snapshot covers TarvikMan.ini and the front end too, so this also shows that the car is
    // still ticked and that nothing was saved without it.
    ExpectSameTree(TreeOf(game_), before);
  }
  FaultInjectingFileSystem faulty(disk_);
  faulty.FailOn(FileOp::Trash, EIO);
  std::vector<RemovedCar> removed;
  {
    CarInstaller installer(faulty, game_);
    removed = installer.Remove({one});
  }
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(Shown(removed[0].keptAt), Shown("TarvikMan removed\\" + one + " (2)"));
  EXPECT_TRUE(std::filesystem::exists(game_ + "/TarvikMan removed/" + one + " (2)/EditCar.car"));
  // The folder removed earlier must be neither overwritten nor merged with the new one.
  EXPECT_EQ(ReadFileText(game_ + "/TarvikMan removed/" + one + "/keep.txt"), "removed earlier");
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/" + one));
  const std::string ini = ReadFileText(game_ + "/TarvikMan.ini");
  EXPECT_EQ(ini.find(one), std::string::npos) << ini;
  EXPECT_NE(ini.find(two), std::string::npos) << ini;
  // The folder under the tool's own is no car for the scan.
  std::vector<std::string> folders;
  FindCarFolders(disk_, game_, &folders);
  EXPECT_EQ(std::find(folders.begin(), folders.end(), one), folders.end());
}

#ifndef _WIN32
// The Linux programs load libarchive and GIO only when they first need them; a system without
// them still applies, lists and installs from folders, and says what is missing.
TEST_F(CarInstallTest, WithoutLibarchiveAnArchiveIsRefusedNamingTheLibraryAndFoldersStillGoIn) {
  const std::string pack = Archive("Pack.zip");
  WriteArchive(pack, "zip", Pack());
  WriteFileText(autos_ + "/Outer/Wren/EditCar.car", CarBytes(7));
  {
    // Holds until the end of the block, after which the library can be loaded again and the same
    // archive is tried once more.
    RefuseLibraryForTesting refuse("libarchive.so.13");
    CarInstaller installer(disk_, game_);
    InstallObserver quiet;
    const auto before = TreeOf(game_);
    try {
      installer.Install(pack, {}, quiet);
      FAIL();
    } catch (const InstallError& e) {
      EXPECT_EQ(e.Entry(), "");
      // rfind with position 0 matches only at the very start, so this tests a prefix. What follows
      // the bracket is the loader's own message and differs between systems.
      EXPECT_EQ(e.Cause().rfind("the system library \"libarchive.so.13\", needed to read archives, could not be loaded (", 0), 0u)
          << e.Cause();
    }
    ExpectSameTree(TreeOf(game_), before);
    // Uses the same installer after the refusal, with the library still refused: a folder is read
    // without libarchive, so this must work.
    EXPECT_EQ(installer.Install(autos_ + "/Outer", {}, quiet).cars.size(), 1u);
  }
  // With the library there again, the same archive goes in.
  EXPECT_EQ(Install(pack).cars.size(), 3u);
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/skin/body.dds"), std::string(300000, 'k'));
}

// Without GIO there is no trash to move to: the folder goes into the tool's own folder, and
// the reason names the library.
TEST_F(CarInstallTest, WithoutGioARemovedFolderGoesIntoTheToolsOwnFolderNamingTheLibrary) {
  const std::string one = demo::DemoCarName(1);
  RefuseLibraryForTesting refuse("libgio-2.0.so.0");
  CarInstaller installer(disk_, game_);
  // Remove does not fail when the trash cannot be used; the reason travels back in trashRefused,
  // next to where the folder went.
  const std::vector<RemovedCar> removed = installer.Remove({one});
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(Shown(removed[0].keptAt), Shown("TarvikMan removed\\" + one));
  EXPECT_NE(removed[0].trashRefused.find("\"libgio-2.0.so.0\", needed to move files to the desktop's trash, could not be loaded"),
            std::string::npos)
      << removed[0].trashRefused;
  EXPECT_TRUE(std::filesystem::exists(game_ + "/TarvikMan removed/" + one + "/EditCar.car"));
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/" + one));
}
#endif

TEST_F(CarInstallTest, AFolderUnpackedOneLevelTooDeepIsMovedUp) {
  WriteFileText(autos_ + "/Pack/Kestrel/EditCar.car", CarBytes(5));
  WriteFileText(autos_ + "/Pack/Kestrel/skin/a.dds", "a");
  WriteFileText(autos_ + "/Pack/Nova/EditCar.car", CarBytes(6));
  const InstallResult result = Install(autos_ + "/Pack");
  ASSERT_EQ(result.cars.size(), 2u);
  EXPECT_EQ(ReadFileText(autos_ + "/Kestrel/skin/a.dds"), "a");
  EXPECT_EQ(ReadFileText(autos_ + "/Nova/EditCar.car"), CarBytes(6));
  // The cars were copied up, so the folders they came from have to be gone as well, or the scan
  // would count each car twice. The five below are the three demo cars and these two.
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/Pack/Kestrel"));
  EXPECT_FALSE(std::filesystem::exists(autos_ + "/Pack/Nova"));
  EXPECT_EQ(CarFolders().size(), 5u);
}

#ifndef _WIN32
// A folder source follows the archive's rules: a link in it is refused as an archive's is,
// whether it leads to a file or a folder, and nothing of the folder goes in.
TEST_F(CarInstallTest, AFolderWithALinkInItIsRefusedAndNothingGoesIn) {
  const std::string outside = Archive("private");
  WriteFileText(outside + "/id_rsa", "a private key");
  struct Case {
    const char* entry;
    std::string target;
  };
  // A link to a file, one to the root folder from inside "skin", and one to another folder.
  // Following the second would pull in the whole disk, so links must be recognised before they are
  // entered.
  for (const Case& c : {Case{"secret", outside + "/id_rsa"}, Case{"skin/system", "/"}, Case{"keys", outside}}) {
    SCOPED_TRACE(c.entry);
    const std::string source = Archive("Source/LinkCar");
    WriteFileText(source + "/EditCar.car", CarBytes(5));
    // Also creates the "skin" folder, which has to exist before the second case can put its link
    // there.
    WriteFileText(source + "/skin/body.dds", "body");
    std::filesystem::create_symlink(c.target, source + "/" + c.entry);
    CarInstaller installer(disk_, game_);
    const auto before = TreeOf(game_);
    InstallObserver quiet;
    try {
      installer.Install(source, {}, quiet);
      FAIL() << "installed";
    } catch (const InstallError& e) {
      EXPECT_EQ(e.Entry(), c.entry);
      EXPECT_EQ(e.Cause(), "is a symbolic link");
    }
    ExpectSameTree(TreeOf(game_), before);
    // Each case needs a source with only its own link in it. remove_all deletes a link itself and
    // does not follow it, so the targets, the root folder among them, are left alone.
    std::filesystem::remove_all(Archive("Source"));
  }
}
#endif

TEST_F(CarInstallTest, RefusesTheAutosFolderOrTheGameItself) {
  CarInstaller installer(disk_, game_);
  const auto before = TreeOf(game_);
  InstallObserver quiet;
  // A folder inside "Autos" may be a source, as the test of the pack one level too deep shows.
  // "Autos" itself or a folder around it may not: its cars are the ones already in place.
  for (const std::string& source : {autos_, game_}) {
    try {
      installer.Install(source, {}, quiet);
      FAIL() << source;
    } catch (const InstallError& e) {
      EXPECT_NE(e.Cause().find("holds the game's \"" + Shown("Autos\\") + "\" folder itself"), std::string::npos) << e.what();
    }
  }
  ExpectSameTree(TreeOf(game_), before);
}

TEST_F(CarInstallTest, TellsProgressInCarsAndBytes) {
  const std::string pack = Archive("Pack.zip");
  WriteArchive(pack, "zip", Pack());
  struct Recorder : InstallObserver {
    std::vector<InstallProgress> seen;
    void Progress(const InstallProgress& p) override { seen.push_back(p); }
  } recorder;
  CarInstaller installer(disk_, game_);
  installer.Install(pack, {}, recorder);
  // back() on an empty vector is undefined, so the test must stop here when no progress was told.
  ASSERT_FALSE(recorder.seen.empty());
  // The last report has to show the finished state, with cars found and cars placed both at three;
  // otherwise a progress bar would stop short of its end.
  EXPECT_EQ(recorder.seen.back().carsFound, 3);
  EXPECT_EQ(recorder.seen.back().carsPlaced, 3);
  EXPECT_EQ(recorder.seen.back().sourceBytes, std::filesystem::file_size(pack));
  // Kestrel's texture alone has 300,000 bytes, and the other files come on top, so the total must
  // be strictly more.
  EXPECT_GT(recorder.seen.back().bytesUnpacked, 300000u);
}

}  // namespace
}  // namespace tarvik
